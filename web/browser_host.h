// The page as a host: the display drawn to a canvas, the page's key and
// pointer events, performance.now() as the clock, WebAudio as the speaker.
// Everything the programs meet of the browser is in browser_host.cpp.
#pragma once

#include <functional>
#include <string>

#include "platform/machine.h"

namespace web {

// A program's life in the page, as a native run's: runs `program` on a
// machine shown in the page and returns the exit status (the program's; 0
// when the page stopped it; a HostFailure's own status; 1 for any other
// failure, reported on stderr as "NAME: what"). The page learns the status
// through its host's exit().
int RunInBrowser(const std::string& name,
                 const std::function<int(platform::Machine&)>& program);

}  // namespace web
