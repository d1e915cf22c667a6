// wexavis in the page: the page calls wexa_design in the folder that holds
// temp.wex.
#include <emscripten.h>

#include <iostream>

#include "designer/wexavis.h"
#include "web/browser_host.h"

extern "C" EMSCRIPTEN_KEEPALIVE int wexa_design() {
  return web::RunInBrowser("wexavis", [](platform::Machine& machine) {
    return designer::RunWexavis(machine, std::cerr);
  });
}
