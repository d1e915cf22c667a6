// Command-line options shared by both programs, and the host they select.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/host.h"
#include "platform/machine.h"

namespace platform::hosts {

struct HostOptions {
  bool headless = false;
  std::string events_file;  // --events FILE (empty: none)
  std::string screenshot;   // --screenshot FILE.png (empty: none)
  bool no_mouse = false;
  bool help = false;        // --help was given
  std::vector<std::string> args;  // what follows the options
};

// Options come before the program's own arguments; "--" ends them. Returns
// the options, or a one-line error message for a bad command line.
std::variant<HostOptions, std::string> ParseHostOptions(int argc,
                                                        char** argv);

// The option lines printed by --help (each ends with a line end).
std::string HostOptionsHelp();

// The host the options ask for, attached to `machine` (machine.SetHost is
// called). Throws HostFailure (status 1) when it cannot be made: no display
// for a window, an unreadable or malformed events file (the message names
// the file and line).
std::unique_ptr<Host> MakeHost(const HostOptions& options, Machine& machine,
                               const std::string& window_title);

// A program's life on the host the options ask for: makes the host, runs
// `program` on the machine, then always finishes the host (its final
// screenshot). Returns the exit status: the program's; 0 when the user
// closed the window; a HostFailure's own status; 1 for any other failure.
// Failures are reported on stderr as "NAME: what".
int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program);

}  // namespace platform::hosts
