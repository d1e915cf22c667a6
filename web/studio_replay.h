// The studio's view of a show: the player's run replayed silently on a
// virtual clock (the headless room's ReplayHost: every wait ended at once,
// no sound), as --present replays a run to go back to a slide. The run is
// deterministic, so each slide is the one the player shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace web {

// A wait the show began: where the player was reading (the reading
// position before the item of the command that began it, as the check's
// items count bytes), and the slide it shows (1 first). The last is the
// final key wait, or the report of the player's error.
struct Wait {
  int64_t at = 0;
  int slide = 0;
};

// Called at each wait with its slide's picture when the slide is new.
using SlideSeen = std::function<void(const Wait&, const platform::FrameSource*)>;

// Plays the script `name` (in the current folder) as the player does, a
// replay, straight to its own screen: up to slide `last` (0: to the end)
// or to the first key wait. `seen` hears of every wait; the run's messages
// go nowhere.
void ReplayShow(const std::string& name, int last, const SlideSeen& seen);

}  // namespace web
