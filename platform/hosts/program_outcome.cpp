/*
 * Makes the host, runs the program and finishes the host in three separate try blocks, so a
 * HostFailure or closed window during the run still reaches Finish.
 */
#include "platform/hosts/program_outcome.h"

#include <exception>
#include <iostream>

namespace platform::hosts {

int RunProgram(const std::string& name, Machine& machine,
               const std::function<std::unique_ptr<Host>()>& make_host,
               const std::function<int(Machine&)>& program) {
  std::unique_ptr<Host> host;
  try {
    host = make_host();
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    // There is no host to finish yet, so this returns at once.
    return failure.status();
  }

  int status = 0;
  try {
    status = program(machine);
  } catch (const WindowClosed&) {
    status = 0;
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    status = failure.status();
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    status = 1;
  }
  try {
    host->Finish();
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    // The first failure decides: a program that returned 2 still exits with 2, though the message
    // is printed.
    if (status == 0) status = failure.status();
  } catch (const WindowClosed&) {
  }
  return status;
}

}  // namespace platform::hosts
