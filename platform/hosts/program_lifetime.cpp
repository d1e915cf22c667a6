#include "platform/hosts/program_lifetime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/program_outcome.h"
#include "platform/hosts/recording.h"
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
                               const std::string& window_title,
                               FrameObserver* observer) {
  HostPort port(machine);
  if (options.no_mouse) port.mouse().SetPresent(false);
  if (options.headless) {
    std::vector<Event> events;
    if (!options.events_file.empty()) events = LoadEvents(options.events_file);
    auto host = std::make_unique<HeadlessHost>(
        port, std::move(events),
        options.events_file.empty() ? "events" : options.events_file);
    host->set_screenshot(options.screenshot);
    host->set_observer(observer);
    host->set_screenshot_sharp(options.screenshot_sharp);
    return host;
  }
  if (!options.events_file.empty())
    throw HostFailure("scripted input (--events) needs --headless", 1);
  return std::unique_ptr<Host>(
      LoadWindowEntry()(port, options, window_title, observer));
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program) {
  return RunOnHost(options, name, window_title,
                   [&](Machine& machine, const ScriptRead&) {
                     return program(machine);
                   });
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&, const ScriptRead&)>& program) {
  Machine machine;
  // Made first, so it outlives the host that feeds it.
  std::unique_ptr<Recording> recording;
  ScriptRead script_read;
  auto make_host = [&]() -> std::unique_ptr<Host> {
    // The handout's title: the script's file name, or the program's title.
    std::string title =
        options.args.empty()
            ? window_title
            : std::filesystem::path(options.args.front()).filename().string();
    recording = Recording::Make(options, title);
    if (recording && options.headless) recording->ShowProgress();
    if (recording)
      script_read = [r = recording.get()](double share) { r->ScriptRead(share); };
    return MakeHost(options, machine, window_title, recording.get());
  };
  return RunProgram(name, machine, make_host, [&](Machine& m) {
    return program(m, script_read);
  });
}

}  // namespace platform::hosts
