// The command-line options both programs share: which host, scripted
// input, the final screenshot, recordings. See program_lifetime.h for what
// they start.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "imaging/scaling.h"

namespace platform::hosts {

// How long a recording holds its last screen when --hold is not given.
constexpr double kRecordHoldSeconds = 3.0;
// How long --loop holds the last screen before it plays again.
constexpr double kLoopHoldSeconds = 5.0;
// The longest --hold accepted.
constexpr double kMaxHoldSeconds = 3600.0;

struct HostOptions {
  bool headless = false;
  std::string events_file;  // --events FILE (empty: none)
  std::string screenshot;   // --screenshot FILE.png (empty: none)
  std::string record;       // --record FILE.gif|.webm|.mp4 (empty: none)
  std::string slides;       // --slides DIR|FILE.pdf (empty: none)
  // --hold SECONDS: how long the last screen stays. Unset: each use has its
  // own default (kRecordHoldSeconds for a recording, kLoopHoldSeconds
  // before a loop plays again).
  std::optional<double> hold;
  bool no_mouse = false;
  imaging::Scaling scaling = imaging::Scaling::kSharp;  // --scaling sharp|nearest|integer
  bool screenshot_sharp = false;      // --screenshot-scale sharp
  bool help = false;        // --help was given
  // Run control in the window (see run_control.h).
  bool present = false;     // --present: presenter keys
  bool loop = false;        // --loop: play again at the end, for ever
  bool watch = false;       // --watch: play again when the script is saved
  bool fullscreen = false;  // --fullscreen: start in (desktop) fullscreen
  bool verbose = false;     // --verbose: the libraries' own messages too
  std::vector<std::string> args;  // what follows the options
};

// Options come before the program's own arguments; "--" ends them. Returns
// the options, or a one-line error message for a bad command line. Without
// `run_control` (the designer) --present, --loop and --watch are refused as
// the player's.
std::variant<HostOptions, std::string> ParseHostOptions(int argc, char** argv,
                                                        bool run_control = true);

// Whether `name` (as "--name") is a host option that takes a value.
bool HostOptionTakesValue(std::string_view name);

// Whether -V or --version is among the options (before "--" and the first
// argument), skipping the values of the host options and of the program's
// own options named in `own_with_value` that take one.
bool VersionAsked(int argc, char** argv,
                  std::initializer_list<std::string_view> own_with_value = {});

// The option lines printed by --help (each ends with a line end); with
// `run_control`, --hold also says what it does for --loop.
std::string HostOptionsHelp(bool run_control = true);
// The lines for --present, --loop and --watch (the player's).
std::string RunControlOptionsHelp();

}  // namespace platform::hosts
