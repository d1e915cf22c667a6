/*
 * Finds the bounding box of differing pixels row by row, with one template serving both indexed
 * and 32-bit pictures.
 */
#include "imaging/image.h"

#include <algorithm>
#include <cstring>

namespace imaging {

namespace {

template <class Pixel>
Rect Changed(const Pixel* a, const Pixel* b, int width, int height) {
  // Starts inside out, so the first differing row sets every edge; x1 and y1 are exclusive.
  int x0 = width, x1 = 0, y0 = height, y1 = 0;
  for (int y = 0; y < height; ++y) {
    const Pixel* p = a + size_t(y) * size_t(width);
    const Pixel* q = b + size_t(y) * size_t(width);
    if (std::memcmp(p, q, size_t(width) * sizeof(Pixel)) == 0) continue;
    // Neither scan needs a bound: memcmp has shown that this row holds a difference to stop at.
    int l = 0, r = width;
    while (p[l] == q[l]) ++l;
    while (p[r - 1] == q[r - 1]) --r;
    y0 = std::min(y0, y);
    y1 = y + 1;
    x0 = std::min(x0, l);
    x1 = std::max(x1, r);
  }
  if (y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Rect ChangedRect(const uint8_t* a, const uint8_t* b, int width, int height) {
  return Changed(a, b, width, height);
}

Rect ChangedRect(const uint32_t* a, const uint32_t* b, int width, int height) {
  return Changed(a, b, width, height);
}

}  // namespace imaging
