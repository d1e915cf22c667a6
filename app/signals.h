// SIGINT and SIGTERM while a program runs: the handlers only note the
// signal; hosts check at their turns and end the run, and the exit status
// is 128 + the signal's number (130, 143), as the shell expects.
#pragma once

#include <csignal>

namespace app {

// Installs the handlers for the scope's lifetime, restores the old ones after.
class SignalScope {
 public:
  SignalScope();
  ~SignalScope();
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;
};

// The signal noted since SignalScope began (0: none), which the hosts read
// at their turns (hosts::Services::ThrowIfSignalled).
const volatile std::sig_atomic_t& NotedSignal();

}  // namespace app
