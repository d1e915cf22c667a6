// The one rule that turns a program's run on a host into its exit status,
// for every host (window, headless, browser). No host library here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/machine.h"

namespace platform::hosts {

// Makes the host with `make_host` (attached to `machine`), runs `program`
// on the machine, then always finishes the host (its final screenshot).
// Returns the exit status: the program's; 0 when the user closed the window;
// a HostFailure's own status (a host that could not be made, a failed
// finish after an orderly end); 1 for any other failure. Failures are
// reported on stderr as "NAME: what".
int RunProgram(const std::string& name, Machine& machine,
               const std::function<std::unique_ptr<Host>()>& make_host,
               const std::function<int(Machine&)>& program);

}  // namespace platform::hosts
