// The entry point of libwexa-window.so.
#include <memory>
#include <type_traits>

#include "hosts/core/window_module.h"
#include "hosts/window/sdl_host.h"

extern "C" __attribute__((visibility("default"))) hosts::WindowHost*
wexa_window_host(platform::HostPort port, const hosts::WindowSettings& settings,
                 hosts::Services& services, const std::string& title,
                 hosts::FrameObserver* observer) {
  auto host = std::make_unique<hosts::SdlHost>(port, services, title);
  host->set_screenshot(settings.screenshot);
  host->set_screenshot_sharp(settings.screenshot_sharp);
  host->set_scaling(settings.scaling);
  host->set_observer(observer);
  if (settings.fullscreen) host->SetFullscreen(true);
  return host.release();
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&wexa_window_host), hosts::WindowEntry>);
