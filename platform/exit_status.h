// How a program's run ends, as the process's exit status: one list for the
// programs, the hosts and the shell (the man pages name the same).
#pragma once

namespace platform {

enum ExitStatus : int {
  kExitSuccess = 0,        // played or ended (and: the window was closed)
  kExitFailure = 1,        // the script, a file, a recording or the host failed
  kExitUsage = 2,          // a bad command line
  kExitEventNotTaken = 3,  // an event of --events was not taken in time
};

// After a signal: 128 + its number (130 after SIGINT, 143 after SIGTERM).
constexpr int SignalExitStatus(int signal) { return 128 + signal; }

}  // namespace platform
