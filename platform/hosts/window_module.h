// The window host lives in a module of its own (libwexa-window.so), loaded
// only when a window is asked for: a headless run loads no window or sound
// library. The module exports one function, kWindowEntry, of WindowEntry's
// type; it throws HostFailure as SdlHost's constructor does.
// The module holds its own static copy of platform_hosts. Of that code only
// library_log.cpp and signals.cpp keep state, set up on the module's side
// (the entry point, SdlHost's SignalScope); the objects handed across
// (HostPort, HostOptions, RunControl, the thrown exceptions) are used by
// both copies, which therefore come from one build.
#pragma once

#include <string>

#include "platform/host.h"
#include "platform/hosts/frame_observer.h"
#include "platform/hosts/host_options.h"
#include "platform/port/host_port.h"

namespace platform::hosts {

class RunControl;

// What the program's lifetime asks of a window beyond a Host's services:
// run control's runs, each on a fresh machine (see run_control.h).
class WindowHost : public Host {
 public:
  // Presenter keys, loops and reloads (not owned; null: none).
  virtual void set_run_control(RunControl* control) = 0;
  // Attaches to `port`'s machine, its clock reading `now` from here on, and
  // shows it.
  virtual void TakeOver(HostPort port, double now) = 0;
  // Lets go of the old machine and keeps `port` for the screen, without
  // attaching (a replay host has the machine until it hands over).
  virtual void Release(HostPort port) = 0;
  // The program has ended and the window keeps its last screen: pumps
  // until run control asks for the end or another run (thrown), or the
  // window closes.
  [[noreturn]] virtual void Hold() = 0;
};

// `name` prefixes the libraries' own messages (--verbose); `observer` (not
// owned; null: none) is shown every picture the window presents.
using WindowEntry = WindowHost* (*)(HostPort port, const HostOptions& options,
                                    const std::string& name,
                                    const std::string& title,
                                    FrameObserver* observer);
inline constexpr const char* kWindowEntry = "wexa_window_host";

}  // namespace platform::hosts
