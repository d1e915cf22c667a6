#include "platform/hosts/program_lifetime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/library_log.h"
#include "platform/hosts/program_outcome.h"
#include "platform/hosts/recording.h"
#include "platform/hosts/run_control.h"
#include "platform/hosts/signals.h"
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

namespace {

// The host the options ask for; `window` is set when it is the window.
std::unique_ptr<Host> MakeNamedHost(const HostOptions& options,
                                    Machine& machine, const std::string& name,
                                    const std::string& window_title,
                                    FrameObserver* observer,
                                    WindowHost** window) {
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
  WindowHost* host =
      LoadWindowEntry()(port, options, name, window_title, observer);
  if (window) *window = host;
  return std::unique_ptr<Host>(host);
}

// The outcome of one run: its exit status, or the run to start next.
struct Outcome {
  int status = 0;
  std::optional<RunAgain> again;
};

}  // namespace

std::unique_ptr<Host> MakeHost(const HostOptions& options, Machine& machine,
                               const std::string& window_title,
                               FrameObserver* observer) {
  return MakeNamedHost(options, machine, window_title, window_title, observer,
                       nullptr);
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&, const Run&)>& program,
              const std::string& watch_file) {
  SetLibraryLog(name, options.verbose);
  SignalScope signals;
  auto machine = std::make_unique<Machine>();
  // Made first, so it outlives the host that feeds it.
  std::unique_ptr<Recording> recording;
  ScriptRead script_read;
  std::unique_ptr<Host> host;
  WindowHost* window = nullptr;
  try {
    // The handout's title: the script's file name, or the program's title.
    std::string title =
        options.args.empty()
            ? window_title
            : std::filesystem::path(options.args.front()).filename().string();
    recording = Recording::Make(options, title);
    if (recording && options.headless) recording->ShowProgress();
    if (recording)
      script_read = [r = recording.get()](double share) { r->ScriptRead(share); };
    host = MakeNamedHost(options, *machine, name, window_title,
                         recording.get(), &window);
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    return failure.status();
  }

  std::unique_ptr<RunControl> control;
  if (window && (options.present || options.loop || options.watch)) {
    RunMode mode;
    mode.present = options.present;
    mode.loop = options.loop;
    mode.watch = options.watch && !watch_file.empty();
    mode.hold = options.hold.value_or(kLoopHoldSeconds);
    mode.watch_file = watch_file;
    control = std::make_unique<RunControl>(mode);
    window->set_run_control(control.get());
  }

  GateBuffer gate(std::cerr.rdbuf());
  std::ostream err(&gate);
  RunAgain next;  // the run to start: the first is live, not a repeat
  Outcome outcome;
  for (;;) {
    Run run{next.repeat, &err, script_read};
    if (control) control->RunBegins(next.repeat);
    outcome = Outcome{};
    outcome.status = StatusOfRun(name, [&] {
      try {
        std::optional<ReplayHost> replay;
        if (next.slide > 0) {
          gate.set_open(false);
          replay.emplace(HostPort(*machine), next.slide,
                         [&](const SlideTracker& slides, double now) {
                           gate.set_open(true);
                           control->slides() = slides;
                           window->TakeOver(HostPort(*machine), now);
                           control->WaitOpened(now);
                         });
        }
        int status = program(*machine, run);
        gate.set_open(true);
        if (control && control->mode().watch) {
          control->Holding();
          window->Hold();  // until a save (RunAgain) or the end
        }
        if (control && control->mode().loop && status == 0)
          outcome.again = RunAgain{0, true};
        return status;
      } catch (const RunAgain& again) {
        outcome.again = again;
        return 0;
      }
    });
    gate.set_open(true);
    if (!outcome.again) break;
    // Again, from the start, on a fresh machine. The window lets go of the
    // old one before it goes.
    next = *outcome.again;
    auto fresh = std::make_unique<Machine>();
    HostPort port(*fresh);
    if (options.no_mouse) port.mouse().SetPresent(false);
    if (next.slide > 0)
      window->Release(port);  // the replay host takes it first
    else
      window->TakeOver(port, 0.0);
    machine = std::move(fresh);
  }
  return FinishHost(name, *host, outcome.status);
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program) {
  return RunOnHost(options, name, window_title,
                   [&](Machine& machine, const Run&) { return program(machine); });
}

}  // namespace platform::hosts
