// The one rule that turns a program's run on a host into its exit status,
// for every host (window, headless, browser). No host library here.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/machine.h"

namespace hosts {

// Thrown by a host at its turn after SIGINT or SIGTERM (the shell's
// app/signals.h notes them).
struct Signalled {
  int status;  // 128 + the signal
};

// Runs `run` and turns how it ends into the exit status: its result;
// kExitSuccess when the user closed the window; 128 + the signal after
// SIGINT or SIGTERM; a HostFailure's own status; kExitFailure for any other
// failure (reported on stderr as "NAME: what").
int StatusOfRun(const std::string& name, const std::function<int()>& run);
// Finishes `host` after a run that ended with `status`; a failure to finish
// is reported and becomes the status when the run had ended well.
int FinishHost(const std::string& name, platform::Host& host, int status);

// Makes the host with `make_host` (attached to `machine`), runs `program`
// on the machine, then always finishes the host (its final screenshot).
// Returns the exit status as StatusOfRun and FinishHost make it; a host
// that cannot be made is reported and ends with its own status.
int RunProgram(
    const std::string& name, platform::Machine& machine,
    const std::function<std::unique_ptr<platform::Host>()>& make_host,
    const std::function<int(platform::Machine&)>& program);

}  // namespace hosts
