/*
 * Answers the mouse interrupt from the same state the host's setters write, and sends every
 * pointer move through one clamping MoveTo, so the position stays inside the range.
 */
#include "platform/mouse_driver.h"

#include <algorithm>

namespace platform {

void MouseDriver::SetRange(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // A smaller range can leave the old position outside, so it is clamped again: x 639 becomes 319
  // at width 320.
  MoveTo(x_, y_);
}

void MouseDriver::MoveTo(int x, int y) {
  x_ = std::clamp(x, 0, width_ - 1);
  y_ = std::clamp(y, 0, height_ - 1);
}

void MouseDriver::Interrupt(int16_t& ax, int16_t& bx, int16_t& cx,
                            int16_t& dx) {
  switch (ax) {
    case 0:
      if (!present_) {
        ax = 0;
        return;
      }
      ax = -1;
      bx = kButtons;
      counter_ = -1;
      MoveTo(width_ / 2, height_ / 2);
      return;
    case 1:
      if (present_ && counter_ < 0) ++counter_;
      return;
    case 2:
      if (present_ && counter_ > -32768) --counter_;
      return;
    case 3:
      if (!present_) return;
      bx = int16_t(buttons_);
      cx = int16_t(x_);
      dx = int16_t(y_);
      return;
    default:
      return;
  }
}

}  // namespace platform
