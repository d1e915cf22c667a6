// wexavis in the page: the page calls wexa_design in the folder that holds
// temp.wex, or wexa_edit with the name of the file it put there to edit.
#include <emscripten.h>

#include <iostream>

#include "designer/editor.h"
#include "designer/wexavis.h"
#include "web/browser_host.h"

extern "C" EMSCRIPTEN_KEEPALIVE int wexa_design() {
  return web::RunInBrowser("wexavis", [](platform::Machine& machine) {
    return designer::RunWexavis(machine, std::cerr);
  });
}

extern "C" EMSCRIPTEN_KEEPALIVE int wexa_edit(const char* name) {
  const std::string file = name;
  return web::RunInBrowser("wexavis", [&](platform::Machine& machine) {
    return designer::RunEditor(machine, std::cerr, file);
  });
}
