/*
 * Fits 4:3 pictures into pixel areas and maps points back. The rectangle functions build on
 * Letterbox, and OutputToMode takes a finished rectangle, so drawing and pointer mapping agree
 * only when given the same one.
 */
#include "imaging/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace imaging {

Rect Letterbox(int width, int height, double pixel_aspect) {
  if (width <= 0 || height <= 0 || !(pixel_aspect > 0)) return {};
  Rect r;
  double shown_w = width * pixel_aspect;  // in units of a pixel's height
  // Compares width * 3 with height * 4: 640x400 square pixels give 1920 over 1600, so the height
  // stays 400 and the width becomes 533. The small term keeps rounding error from costing a pixel.
  if (shown_w * 3 > height * 4.0 + 1e-6) {  // wider than 4:3
    r.h = height;
    r.w = int(std::floor(height * 4.0 / (3.0 * pixel_aspect) + 1e-6));
  } else {
    r.w = width;
    r.h = int(std::floor(shown_w * 3.0 / 4.0 + 1e-6));
  }
  r.w = std::clamp(r.w, 1, width);
  r.h = std::clamp(r.h, 1, height);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

Rect PictureRect(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Rect r = Letterbox(width, height);
  // At 641x480 the letterbox is 640 wide, one column short, so the width becomes 641.
  if (width - r.w < 2) r.x = 0, r.w = width;
  if (height - r.h < 2) r.y = 0, r.h = height;
  return r;
}

void SampleAspect(int width, int height, int& num, int& den) {
  // 320x200 gives 800/960, reduced to 5/6.
  int64_t n = int64_t(4) * std::max(1, height);
  int64_t d = int64_t(3) * std::max(1, width);
  int64_t g = std::gcd(n, d);
  num = int(n / g);
  den = int(d / g);
}

void DefaultWindowSize(int mode_width, int usable_width, int usable_height,
                       int& width, int& height) {
  width = 2 * std::max(1, mode_width);
  height = width * 3 / 4;
  if (usable_width > 0 && width > usable_width) {
    width = usable_width;
    height = width * 3 / 4;
  }
  // Tested after the width limit, on the height it left; this step can only shrink the width
  // further.
  if (usable_height > 0 && height > usable_height) {
    height = usable_height;
    width = height * 4 / 3;
  }
  width = std::max(width, 4);
  height = std::max(height, 3);
}

void OutputToMode(const Rect& view, int mode_width, int mode_height,
                  double px, double py, int& x, int& y) {
  if (view.w <= 0 || view.h <= 0) {
    x = y = 0;
    return;
  }
  // Floored before clamping, so a point left of the view goes to column 0 and one past it to the
  // last.
  double fx = std::floor((px - view.x) * mode_width / view.w);
  double fy = std::floor((py - view.y) * mode_height / view.h);
  x = int(std::clamp(fx, 0.0, double(mode_width - 1)));
  y = int(std::clamp(fy, 0.0, double(mode_height - 1)));
}

}  // namespace imaging
