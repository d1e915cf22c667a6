// The entry point of libwexa-window.so.
#include "platform/hosts/sdl_host.h"
#include "platform/hosts/window_module.h"

extern "C" __attribute__((visibility("default"))) platform::Host*
wexa_window_host(platform::hosts::HostPort port,
                 const platform::hosts::HostOptions& options,
                 const std::string& title,
                 platform::hosts::FrameObserver* observer) {
  auto host = std::make_unique<platform::hosts::SdlHost>(port, title);
  host->set_screenshot(options.screenshot);
  host->set_screenshot_sharp(options.screenshot_sharp);
  host->set_scaling(options.scaling);
  host->set_observer(observer);
  return host.release();
}

// The entry point's type is the one the programs call through.
static_assert(
    std::is_same_v<decltype(&wexa_window_host), platform::hosts::WindowEntry>);
