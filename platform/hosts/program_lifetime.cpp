#include "platform/hosts/program_lifetime.h"

#include <exception>
#include <iostream>
#include <optional>

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/library_log.h"
#include "platform/hosts/run_control.h"
#include "platform/hosts/sdl_host.h"
#include "platform/hosts/signals.h"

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
  if (options.fullscreen) host->SetFullscreen(true);
  return host;
}

namespace {

// The outcome of one run: its exit status, or the run to start next.
struct Outcome {
  int status = 0;
  std::optional<RunAgain> again;
};

}  // namespace

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&, const Run&)>& program,
              const std::string& watch_file) {
  SetLibraryLog(name, options.verbose);
  SignalScope signals;
  auto machine = std::make_unique<Machine>();
  std::unique_ptr<Host> host;
  try {
    host = MakeHost(options, *machine, window_title);
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    return failure.status();
  }

  auto* window = dynamic_cast<SdlHost*>(host.get());
  std::unique_ptr<RunControl> control;
  if (window && (options.present || options.loop || options.watch)) {
    RunMode mode;
    mode.present = options.present;
    mode.loop = options.loop;
    mode.watch = options.watch && !watch_file.empty();
    mode.hold = options.hold.value_or(5.0);
    mode.watch_file = watch_file;
    control = std::make_unique<RunControl>(mode);
    window->set_run_control(control.get());
  }

  GateBuffer gate(std::cerr.rdbuf());
  std::ostream err(&gate);
  RunAgain next;  // the run to start: the first is live, not a repeat
  Outcome outcome;
  for (;;) {
    Run run{next.repeat, &err};
    if (control) control->RunBegins(next.repeat);
    outcome = Outcome{};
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
      outcome.status = program(*machine, run);
      gate.set_open(true);
      if (control && control->mode().watch) {
        control->Holding();
        window->Hold();  // until a save (RunAgain) or the end
      }
      if (control && control->mode().loop && outcome.status == 0)
        outcome.again = RunAgain{0, true};
    } catch (const RunAgain& again) {
      outcome.again = again;
    } catch (const WindowClosed&) {
      outcome.status = 0;
    } catch (const Signalled& signalled) {
      outcome.status = signalled.status;
    } catch (const HostFailure& failure) {
      std::cerr << name << ": " << failure.what() << "\n";
      outcome.status = failure.status();
    } catch (const std::exception& e) {
      std::cerr << name << ": " << e.what() << "\n";
      outcome.status = 1;
    }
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
  int status = outcome.status;
  try {
    host->Finish();
  } catch (const HostFailure& failure) {
    std::cerr << name << ": " << failure.what() << "\n";
    if (status == 0) status = failure.status();
  } catch (const WindowClosed&) {
  } catch (const Signalled&) {
  }
  return status;
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program) {
  return RunOnHost(options, name, window_title,
                   [&](Machine& machine, const Run&) { return program(machine); });
}

}  // namespace platform::hosts
