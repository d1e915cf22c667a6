// What an object's drawing can touch: every pixel Draw sets lies within
// ExtentOf, and without a caption the extent is exactly what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/display.h"
#include "widgets/objects.h"

namespace widgets {
namespace {

constexpr int kMarker = 5;  // a colour no frame or button uses

// The box of pixels the drawing changed on a page filled with kMarker.
template <class Object>
Extent Drawn(const Object& object) {
  platform::Display d;
  d.SetMode(9);
  d.FilledBox(0, 0, 639, 349, kMarker);
  Draw(d, object);
  Extent e{640, 350, -1, -1};
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (d.PixelAt(0, x, y) != kMarker)
        e = {std::min<int64_t>(e.left, x), std::min<int64_t>(e.top, y),
             std::max<int64_t>(e.right, x), std::max<int64_t>(e.bottom, y)};
  return e;
}

bool Within(const Extent& inner, const Extent& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.right <= outer.right && inner.bottom <= outer.bottom;
}

TEST(Extent, WindowsInEveryOrderStyleAndCaption) {
  const script::Window windows[] = {
      {7, 100, 100, 300, 200, "", 15, 0, 0, 1},
      {7, 300, 200, 100, 100, "", 15, 0, 0, 1},   // both axes swapped
      {7, 100, 200, 300, 100, "", 15, 0, 0, 0},   // style 0's band below y1
      {7, 100, 100, 300, 105, "", 15, 0, 0, 0},   // shorter than its band
      {7, 100, 100, 100, 100, "", 15, 0, 0, 2},   // a click: one point
      {3, 100, 100, 130, 150, "A caption far wider", 15, 0, 1, 1},
      {3, 400, 100, 300, 150, "MW", 0, 0, 1, 5},
      {1, 200, 300, 250, 250, "Shadow", 14, 0, 1, 0},
  };
  for (const script::Window& w : windows) {
    const Extent drawn = Drawn(w), extent = ExtentOf(w);
    EXPECT_TRUE(Within(drawn, extent)) << w.x1 << "," << w.y1 << " " << w.caption;
    if (w.caption.empty()) {
      EXPECT_EQ(drawn, extent) << w.x1 << "," << w.y1;
    }
  }
}

TEST(Extent, ButtonsWithAndWithoutOutline) {
  const script::Button buttons[] = {
      {100, 50, 0, "", 1}, {100, 50, 1, "OK", 1}, {10, 300, 0, "Start", 7},
      {500, 10, -1, "MMMM", 1},
  };
  for (const script::Button& b : buttons) {
    const Extent drawn = Drawn(b), extent = ExtentOf(b);
    EXPECT_TRUE(Within(drawn, extent)) << b.caption;
    // The outline reaches the edges but for the cut-off corners.
    if (b.outline == 1) {
      EXPECT_EQ(drawn, extent) << b.caption;
    }
  }
  EXPECT_EQ(ExtentOf(script::Button{0, 0, 0, "OK", 7}), (Extent{0, 0, 68, 23}));
}

}  // namespace
}  // namespace widgets
