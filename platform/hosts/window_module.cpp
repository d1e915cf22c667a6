// The entry point of libwexa-window.so.
#include "platform/hosts/library_log.h"
#include "platform/hosts/sdl_host.h"
#include "platform/hosts/window_module.h"

extern "C" __attribute__((visibility("default"))) platform::hosts::WindowHost*
wexa_window_host(platform::HostPort port,
                 const platform::hosts::HostOptions& options,
                 const std::string& name, const std::string& title,
                 platform::hosts::FrameObserver* observer) {
  // The module keeps its own copy of the hosts' state: set it here.
  platform::hosts::SetLibraryLog(name, options.verbose);
  auto host = std::make_unique<platform::hosts::SdlHost>(port, title);
  host->set_screenshot(options.screenshot);
  host->set_screenshot_sharp(options.screenshot_sharp);
  host->set_scaling(options.scaling);
  host->set_observer(observer);
  if (options.fullscreen) host->SetFullscreen(true);
  return host.release();
}

// The entry point's type is the one the programs call through.
static_assert(
    std::is_same_v<decltype(&wexa_window_host), platform::hosts::WindowEntry>);
