// The window host lives in a module of its own (libwexa-window.so), loaded
// only when a window is asked for: a headless run loads no window or sound
// library. The module exports one function, kWindowEntry, of WindowEntry's
// type; it throws HostFailure as SdlHost's constructor does.
#pragma once

#include <string>

#include "platform/host.h"
#include "platform/hosts/frame_observer.h"
#include "platform/hosts/host_options.h"
#include "platform/hosts/host_port.h"

namespace platform::hosts {

// `observer` (not owned; null: none) is shown every picture the window
// presents.
using WindowEntry = Host* (*)(HostPort port, const HostOptions& options,
                              const std::string& title,
                              FrameObserver* observer);
inline constexpr const char* kWindowEntry = "wexa_window_host";

}  // namespace platform::hosts
