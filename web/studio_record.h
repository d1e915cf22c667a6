// The studio's exports: the show run headless, as `wexapro --headless
// --record` and `--slides` run it (the headless host, its virtual refresh,
// the recorder's rules), into a GIF writer or a slide writer the page
// provides.
#pragma once

#include <memory>
#include <string>

#include "recorder/gif_plan.h"
#include "recorder/recorder.h"

namespace web {

// Plays the script `name` (in the current folder) headless, recorded into
// `sink` as `wexapro --headless --record` records it: from the show, and
// with `slide_seconds` more than 0 as --slide-seconds does (every wait on
// the clock longer than that lasts that long).
// Returns the program's exit status; a recording that cannot be completed
// throws HostFailure.
int Record(const std::string& name, double slide_seconds,
           std::unique_ptr<recorder::FrameSink> sink);

// A sink that writes what the recorder's GIF rules decide into `gif`.
std::unique_ptr<recorder::FrameSink> GifSink(recorder::GifWriter& gif,
                                             double hold_seconds);

}  // namespace web
