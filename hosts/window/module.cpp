// The entry point of libwexa-window.so.
#include <type_traits>

#include "hosts/core/window_module.h"
#include "hosts/window/sdl_host.h"

extern "C" __attribute__((visibility("default"))) hosts::WindowHost*
wexa_window_host(platform::HostPort port, const hosts::WindowSettings& settings,
                 hosts::Services& services, const std::string& title,
                 hosts::FrameObserver* observer) {
  return new hosts::SdlHost(port, services, settings, title, observer);
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&wexa_window_host), hosts::WindowEntry>);
