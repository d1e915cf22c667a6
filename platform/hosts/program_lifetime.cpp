#include "platform/hosts/program_lifetime.h"

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/program_outcome.h"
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
    return host;
  }
  if (!options.events_file.empty())
    throw HostFailure("scripted input (--events) needs --headless", 1);
  auto host = std::make_unique<SdlHost>(port, window_title);
  host->set_screenshot(options.screenshot);
  return host;
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program) {
  Machine machine;
  return RunProgram(
      name, machine,
      [&] { return MakeHost(options, machine, window_title); }, program);
}

}  // namespace platform::hosts
