// Slides: the screen as it is shown when the program begins a wait (each
// wait on the clock, the final key wait). Consecutive identical screens are
// one slide. Pure: no window, no clock.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace hosts {

class SlideTracker {
 public:
  // A wait begins on `screen` (the visible page). Returns whether it is a
  // new slide, that is, whether it differs from the last slide's screen.
  bool WaitBegins(const platform::FrameSource& screen);
  // Slides so far; the one shown last is number count() (0: none yet).
  int count() const { return count_; }

 private:
  int count_ = 0;
  int mode_ = -1;
  std::vector<uint8_t> page_;
  std::array<uint8_t, 16> registers_{};
  std::array<platform::Rgb, 256> dac_{};
};

// What a presenter asks with a key.
enum class PresenterKey { kNone, kNext, kBack, kFirst, kEnd };

// The slide to replay to for `key` when slide `current` was shown last
// (Back: the one before it, First: the first; never below 1); 0 when the key
// replays nothing (Next, End, or no slide yet).
int ReplayTarget(PresenterKey key, int current);

}  // namespace hosts
