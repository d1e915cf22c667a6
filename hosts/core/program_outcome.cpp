/*
 * Runs a program on a host and folds every handled ending, normal or thrown, into one exit status.
 * RunProgram makes the host, passes the program through StatusOfRun, and gives the resulting
 * status to FinishHost, which has the last word.
 */
#include "hosts/core/program_outcome.h"

#include <exception>
#include <iostream>

namespace hosts {

int StatusOfRun(const std::string& name, const std::function<int()>& run) {
  try {
    // The first matching handler wins, so the general one stands last. Signalled is no
    // std::exception and needs its own.
    return run();
  } catch (const platform::WindowClosed&) {
    return platform::kExitSuccess;
  } catch (const Signalled& signalled) {
    return signalled.status;
  } catch (const platform::HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    return failure.status();
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return platform::kExitFailure;
  }
}

int FinishHost(const std::string& name, platform::Host& host, int status) {
  try {
    host.Finish();
  } catch (const platform::HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    // The first failure is kept: a run that ended with 130 after SIGINT stays 130 even if
    // finishing fails too.
    if (status == platform::kExitSuccess) status = failure.status();
  } catch (const platform::WindowClosed&) {
  } catch (const Signalled&) {
  }
  // A closed window or a signal while finishing leaves the run's status as it was.
  return status;
}

int RunProgram(
    const std::string& name, platform::Machine& machine,
    const std::function<std::unique_ptr<platform::Host>()>& make_host,
    const std::function<int(platform::Machine&)>& program) {
  std::unique_ptr<platform::Host> host;
  try {
    host = make_host();
  } catch (const platform::HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    return failure.status();
  }
  // Handled exceptions have become a status by now, so the host is still finished after a failed
  // run.
  int status = StatusOfRun(name, [&] { return program(machine); });
  return FinishHost(name, *host, status);
}

}  // namespace hosts
