#include "platform/hosts/program_lifetime.h"

#include <exception>
#include <iostream>

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/sdl_host.h"

namespace platform::hosts {

std::unique_ptr<Host> MakeHost(const HostOptions& options, Machine& machine,
                               const std::string& window_title) {
  HostPort port(machine);
  if (options.no_mouse) port.mouse().SetPresent(false);
  if (options.headless) {
    std::vector<Event> events;
    if (!options.events_file.empty()) events = LoadEvents(options.events_file);
    auto host = std::make_unique<HeadlessHost>(
        port, std::move(events),
        options.events_file.empty() ? "events" : options.events_file);
    host->set_screenshot(options.screenshot);
    host->set_screenshot_sharp(options.screenshot_sharp);
    return host;
  }
  if (!options.events_file.empty())
    throw HostFailure("scripted input (--events) needs --headless", 1);
  auto host = std::make_unique<SdlHost>(port, window_title);
  host->set_screenshot(options.screenshot);
  host->set_screenshot_sharp(options.screenshot_sharp);
  host->set_scaling(options.scaling);
  return host;
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program) {
  Machine machine;
  std::unique_ptr<Host> host;
  try {
    host = MakeHost(options, machine, window_title);
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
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
    if (status == 0) status = failure.status();
  } catch (const WindowClosed&) {
  }
  return status;
}

}  // namespace platform::hosts
