// The script's two objects drawn from their descriptions (script/objects.h):
// a window is one DrawWindow call, a button one DrawButton call, with the
// description's fields as the arguments in their order.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "script/objects.h"

namespace widgets {

void Draw(platform::Display& display, const script::Window& window);
void Draw(platform::Display& display, const script::Button& button);

// The smallest box, inclusive corners, holding every pixel Draw may set
// for the object, on or off the screen: a window's frame with the title
// bar (and style 0's band) hanging from y1 and the caption running on past
// x2; a button's columns x to x + 8n + 52, rows y to y + 23.
struct Extent {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Extent&) const = default;
  bool Holds(int64_t x, int64_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};
Extent ExtentOf(const script::Window& window);
Extent ExtentOf(const script::Button& button);

}  // namespace widgets
