// The window host lives in a module of its own (libwexa-window.so), loaded
// only when a window is asked for: a headless run loads no window or sound
// library. The module exports one function, kWindowEntry, of WindowEntry's
// type; it throws HostFailure as the window's constructor does. The shell
// hands it its services (services.h), so the module keeps no state of its
// own beside the window; the objects handed across (HostPort,
// WindowSettings, RunControl, the thrown exceptions) come from the same
// build as the module.
#pragma once

#include <string>

#include "hosts/core/frame_observer.h"
#include "hosts/core/services.h"
#include "hosts/core/slide_times.h"
#include "imaging/scaling.h"
#include "platform/host.h"
#include "platform/port/host_port.h"

namespace hosts {

class RunControl;

// What the program's lifetime asks of a window beyond a Host's services:
// run control's runs, each on a fresh machine (see run_control.h).
class WindowHost : public platform::Host {
 public:
  // Presenter keys, loops and reloads (not owned; null: none).
  virtual void set_run_control(RunControl* control) = 0;
  // Attaches to `port`'s machine, its clock reading `now` from here on, and
  // shows it.
  virtual void TakeOver(platform::HostPort port, double now) = 0;
  // Lets go of the old machine and keeps `port` for the screen, without
  // attaching (a replay host has the machine until it hands over).
  virtual void Release(platform::HostPort port) = 0;
  // The program has ended and the window keeps its last screen: pumps
  // until run control asks for the end or another run (thrown), or the
  // window closes.
  [[noreturn]] virtual void Hold() = 0;
};

// What the options ask of the window.
struct WindowSettings {
  std::string screenshot;         // saved by Finish (empty: none)
  bool screenshot_sharp = false;  // screenshots as the window shows them
  imaging::Scaling scaling = imaging::Scaling::kSharp;
  bool fullscreen = false;
  // --slide-seconds (not owned; null: none): told each wait, turn and beep
  // on the recording's clock, which the observer maps its times through.
  SlideTimes* slide_times = nullptr;
};

// `services`: the shell's; `observer` (not owned; null: none) is shown
// every picture the window presents.
using WindowEntry = WindowHost* (*)(platform::HostPort port,
                                    const WindowSettings& settings,
                                    Services& services,
                                    const std::string& title,
                                    FrameObserver* observer);
inline constexpr const char* kWindowEntry = "wexa_window_host";

}  // namespace hosts
