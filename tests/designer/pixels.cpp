/*
 * Wraps a display page or an image in a closure that returns one pixel, so the same code can
 * compare either kind. The closures hold references, so the source must outlive them. A comparison
 * walks the whole rectangle, counts the differences and prints both sides around the first one.
 */
#include "pixels.h"

#include <algorithm>

namespace designer_test {

PixelFn PageOf(const platform::Display& display, int page) {
  return [&display, page](int x, int y) {
    return display.PixelAt(page, x, y);
  };
}

PixelFn ImageOf(const platform::Image& image) {
  return [&image](int x, int y) -> uint8_t {
    // Points outside the image read as colour 0 instead of reaching At.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.At(x, y);
  };
}

std::string HexBlock(const PixelFn& at, int x0, int y0, int w, int h) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    out += "  ";
    for (int x = x0; x < x0 + w; ++x) out += kDigits[at(x, y) & 15];
    out += "\n";
  }
  return out;
}

testing::AssertionResult SameRegion(const PixelFn& actual,
                                    const PixelFn& expected, int x0, int y0,
                                    int w, int h) {
  int differing = 0, fx = 0, fy = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (actual(x, y) != expected(x, y) && differing++ == 0) {
        fx = x;
        fy = y;
      }
  if (differing == 0) return testing::AssertionSuccess();
  // With x0 = 0 and fx = 3 the block starts at 0, not -5: it stays inside the rectangle.
  int bx = std::max(x0, fx - 8), by = std::max(y0, fy - 4);
  int bw = std::min(96, x0 + w - bx), bh = std::min(48, y0 + h - by);
  return testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << fx << ", " << fy
         << "); from (" << bx << ", " << by << "):\nactual:\n"
         << HexBlock(actual, bx, by, bw, bh) << "expected:\n"
         << HexBlock(expected, bx, by, bw, bh);
}

}  // namespace designer_test
