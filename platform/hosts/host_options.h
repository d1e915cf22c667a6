// The command-line options both programs share: which host, scripted
// input, the final screenshot. See program_lifetime.h for what they start.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::hosts {

struct HostOptions {
  bool headless = false;
  std::string events_file;  // --events FILE (empty: none)
  std::string screenshot;   // --screenshot FILE.png (empty: none)
  bool no_mouse = false;
  bool help = false;        // --help was given
  // Run control in the window (see run_control.h).
  bool present = false;     // --present: presenter keys
  bool loop = false;        // --loop: play again at the end, for ever
  bool watch = false;       // --watch: play again when the script is saved
  bool fullscreen = false;  // --fullscreen: start in (desktop) fullscreen
  // --hold SECONDS: how long the last screen stays (unset: the default of
  // the option that uses it).
  std::optional<double> hold;
  bool verbose = false;     // --verbose: the libraries' own messages too
  std::vector<std::string> args;  // what follows the options
};

// Options come before the program's own arguments; "--" ends them. Returns
// the options, or a one-line error message for a bad command line.
std::variant<HostOptions, std::string> ParseHostOptions(int argc,
                                                        char** argv);

// The option lines printed by --help (each ends with a line end).
std::string HostOptionsHelp();
// The lines for --present, --loop, --hold and --watch (the player's).
std::string RunControlOptionsHelp();

}  // namespace platform::hosts
