#include "widgets/objects.h"

#include <algorithm>
#include <tuple>

#include "widgets/widgets.h"

namespace widgets {

void Draw(platform::Display& display, const script::Window& window) {
  std::apply([&](const auto&... field) { DrawWindow(display, field...); },
             script::Fields(window));
}

void Draw(platform::Display& display, const script::Button& button) {
  std::apply([&](const auto&... field) { DrawButton(display, field...); },
             script::Fields(button));
}

Extent ExtentOf(const script::Window& w) {
  const int64_t l = w.x1, t = w.y1, r = w.x2, b = w.y2;
  // The outer outline on the corners, the inner one inside them (outside
  // on a swapped axis), the title bar 16 rows down from y1 and style 0's
  // band 31.
  Extent e{std::min({l, r, l + 1, r - 1}), std::min({t, b, t + 1, b - 1}),
           std::max({l, r, l + 1, r - 1}),
           std::max({t, b, t + 1, b - 1, t + (w.style == 0 ? 30 : 15)})};
  const int64_t n = int64_t(w.caption.size());
  if (n > 0) {
    // Letters from x1 + 5, 8 columns each, rows y1 + 5 to y1 + 12; the
    // shadow 2 further right and down.
    const int64_t shadow = w.caption_shadow != 0 ? 2 : 0;
    e.left = std::min(e.left, l + 5);
    e.right = std::max(e.right, l + 8 * n + 4 + shadow);
    e.top = std::min(e.top, t + 5);
    e.bottom = std::max(e.bottom, t + 12 + shadow);
  }
  return e;
}

Extent ExtentOf(const script::Button& b) {
  const int64_t n = int64_t(b.caption.size());
  return {b.x, b.y, int64_t(b.x) + 8 * n + 52, int64_t(b.y) + 23};
}

}  // namespace widgets
