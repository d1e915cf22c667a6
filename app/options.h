// The command-line options of both programs, from one table (options.cpp):
// each option's name, the kind of value it takes, its help text, which
// program has it, whether it is the window's alone, and whether it is a
// program's own option (taken out before the host options are read). The
// help's Options section, the options that take a value and the mains'
// reading of their command lines are all made from it. See lifetime.h for
// what the host options start.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/core/record_module.h"
#include "imaging/scaling.h"

namespace app {

// How long a recording holds its last screen when --hold is not given.
constexpr double kRecordHoldSeconds = 3.0;
// How long --loop holds the last screen before it plays again.
constexpr double kLoopHoldSeconds = 5.0;
// The longest --hold accepted.
constexpr double kMaxHoldSeconds = 3600.0;

enum class Program { kPlayer, kDesigner };  // wexapro, wexavis

struct HostOptions {
  bool headless = false;
  std::string events_file;  // --events FILE (empty: none)
  std::string screenshot;   // --screenshot FILE.png (empty: none)
  std::string record;       // --record FILE.gif|.webm|.mp4 (empty: none)
  std::string slides;       // --slides DIR|FILE.pdf (empty: none)
  std::string paper;        // --paper a4|letter (empty: the system's)
  int handout = 1;          // --handout 1|2|3|6: slides a page
  // --hold SECONDS: how long the last screen stays. Unset: each use has its
  // own default (kRecordHoldSeconds for a recording, kLoopHoldSeconds
  // before a loop plays again).
  std::optional<double> hold;
  // --record-scale native|4:3 (kDefault: not given).
  hosts::RecordScale record_scale = hosts::RecordScale::kDefault;
  // --slide-seconds SECONDS: a recording's waits last at most this long
  // (unset: as long as they do).
  std::optional<double> slide_seconds;
  bool record_loading = false;  // --record-loading: the player's
  bool no_mouse = false;
  imaging::Scaling scaling = imaging::Scaling::kSharp;  // --scaling
  bool screenshot_sharp = false;  // --screenshot-scale sharp
  bool help = false;              // --help was given
  // Run control in the window (see hosts/core/run_control.h).
  bool present = false;     // --present: presenter keys
  bool loop = false;        // --loop: play again at the end, for ever
  bool watch = false;       // --watch: play again when the script is saved
  bool fullscreen = false;  // --fullscreen: start in (desktop) fullscreen
  bool verbose = false;     // --verbose: the libraries' own messages too
  std::vector<std::string> args;  // what follows the options
};

// A program's whole command line.
struct CommandLine {
  HostOptions host;
  // The player's own options.
  bool check = false;  // --check
  bool fix = false;    // --fix
  bool utf8 = false;   // --utf8
  // The designer's own: --output FILE (unset: not given) and --edit [FILE]
  // (unset: not given; empty: given without its file).
  std::optional<std::string> output;
  std::optional<std::string> edit;
};

// Options come before the program's own arguments; "--" ends them. The
// program's own options are taken out first (wherever they stand among the
// options); the rest are the host options. Returns the command line, or a
// one-line error message for a bad one.
std::variant<CommandLine, std::string> ParseCommandLine(int argc, char** argv,
                                                        Program program);
// The host options alone (the program's own are unknown options here).
// The designer's refuses --present, --loop and --watch as the player's.
std::variant<HostOptions, std::string> ParseHostOptions(
    int argc, char** argv, Program program = Program::kPlayer);

// Whether `file` names a video for --record (.webm or .mp4, in any case),
// which the video module writes.
bool IsVideoName(std::string_view file);

// Whether `name` (as "--name") is a host option that takes a value.
bool HostOptionTakesValue(std::string_view name);

// Whether -V or --version is among the options (before "--" and the first
// argument), skipping the values of the options that take one.
bool VersionAsked(int argc, char** argv, Program program);

// The lines of the help's Options section (each ends with a line end).
std::string OptionsHelp(Program program);

// "wexapro" or "wexavis".
std::string_view ProgramName(Program program);
// How a main starts: -V or --version prints "NAME VERSION", --help runs
// `print_help` (both end the program well), a bad command line is a
// UsageError. Returns the command line to go on with, or the exit status
// to end with at once.
std::variant<CommandLine, int> StartProgram(
    int argc, char** argv, Program program,
    const std::function<void()>& print_help);
// Reports a bad command line on stderr ("NAME: MESSAGE", then where the
// help is); returns the exit status for it.
int UsageError(Program program, const std::string& message);

}  // namespace app
