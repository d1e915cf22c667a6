#include "platform/hosts/program_lifetime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <iostream>

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/window_module.h"

namespace platform::hosts {

namespace {

// The window module, found relative to the running program (never on a
// search path): WEXA_WINDOW_MODULE from the program's folder, as installed;
// then from the folder above (test programs one level deeper in the build
// tree).
WindowEntry LoadWindowEntry() {
  static WindowEntry entry = nullptr;
  if (entry) return entry;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0)
    throw HostFailure("cannot open a window (where this program is "
                      "installed is unknown); use --headless to run without one",
                      1);
  std::string dir(exe, size_t(n));
  dir.erase(dir.rfind('/') + 1);
  std::string why;
  for (const char* up : {"", "../"}) {
    std::string path = dir + up + WEXA_WINDOW_MODULE;
    if (access(path.c_str(), F_OK) != 0) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* e = dlerror();
      why = e ? e : path;
      break;
    }
    entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntry));
    if (entry) return entry;
    why = path + " has no window host";
    break;
  }
  if (why.empty()) why = dir + WEXA_WINDOW_MODULE + " is missing";
  throw HostFailure("cannot open a window (" + why +
                        "); use --headless to run without one",
                    1);
}

}  // namespace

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
  return std::unique_ptr<Host>(LoadWindowEntry()(port, options, window_title));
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
