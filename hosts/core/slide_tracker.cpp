/*
 * Compares the screen at each wait with a copy of the last one counted, and turns a presenter's
 * key into the slide to replay to.
 */
#include "hosts/core/slide_tracker.h"

#include <algorithm>

namespace hosts {

bool SlideTracker::WaitBegins(const platform::FrameSource& screen) {
  const int mode = screen.mode ? screen.mode->number : -1;
  // The DAC shows only in the 256-colour mode; elsewhere it is not seen.
  const bool dac_shown =
      screen.mode && screen.mode->palette == platform::Palette::kDac256;
  // Without the count_ test, a first screen equal to the initial fields would not count as a
  // slide.
  const bool same = count_ > 0 && mode == mode_ && screen.page == page_ &&
                    screen.registers == registers_ &&
                    (!dac_shown || screen.dac == dac_);
  if (same) return false;
  ++count_;
  mode_ = mode;
  page_ = screen.page;
  registers_ = screen.registers;
  dac_ = screen.dac;
  return true;
}

int ReplayTarget(PresenterKey key, int current) {
  if (current < 1) return 0;
  switch (key) {
    // Back on slide 1 gives 1 again, since 0 means no replay.
    case PresenterKey::kBack: return std::max(1, current - 1);
    case PresenterKey::kFirst: return 1;
    default: return 0;
  }
}

}  // namespace hosts
