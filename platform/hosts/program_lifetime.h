// A program's lifetime on a host: the host its options select, the run,
// the host's finish, and the one rule that turns the outcome into the exit
// status.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/hosts/frame_observer.h"
#include "platform/hosts/host_options.h"
#include "platform/machine.h"

namespace platform::hosts {

// The host the options ask for, attached to `machine` through the
// machine's HostPort. Throws HostFailure (status 1) when it cannot be made: no
// display for a window, an unreadable or malformed events file (the message
// names the file and line).
// `observer` (not owned; null: none) is shown the frames the host presents.
std::unique_ptr<Host> MakeHost(const HostOptions& options, Machine& machine,
                               const std::string& window_title,
                               FrameObserver* observer = nullptr);

// A program tells its host how much of its script it has read (0 to 1), for
// the progress line of a headless recording.
using ScriptRead = std::function<void(double share)>;

// A program's life on the host the options ask for: makes the host, runs
// `program` on the machine, then always finishes the host (its final
// screenshot, the recording asked for by --record and --slides, whose
// files are created before the program starts). Returns the exit status:
// the program's; 0 when the user closed the window; a HostFailure's own
// status (1 when a recording fails); 1 for any other failure. Failures are
// reported on stderr as "NAME: what".
int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program);
// The same for a program that reports how much of its script it has read.
int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&, const ScriptRead&)>& program);

}  // namespace platform::hosts
