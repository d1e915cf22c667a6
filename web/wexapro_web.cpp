// wexapro in the page: the page calls wexa_play with the command tail (the
// script's name in the file system the page has filled).
#include <emscripten.h>

#include <iostream>

#include "interpreter/wexapro.h"
#include "web/browser_host.h"

extern "C" EMSCRIPTEN_KEEPALIVE int wexa_play(const char* tail) {
  return web::RunInBrowser("wexapro", [&](platform::Machine& machine) {
    return interpreter::RunWexapro(machine, tail, std::cerr);
  });
}
