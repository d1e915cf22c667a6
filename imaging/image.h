// Pictures as the toolkit passes them around: a colour, a rectangle, a
// picture of colour indices, and where two pictures differ. No library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour as an opaque 0xAARRGGBB pixel.
constexpr uint32_t Argb(Rgb c) {
  return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
  bool empty() const { return w <= 0 || h <= 0; }
};

// A picture of colour indices, not owned: `width` x `height` of them, row y
// beginning at indices + y * stride.
struct IndexedView {
  int width = 0, height = 0;
  size_t stride = 0;
  const uint8_t* indices = nullptr;
  const uint8_t* Row(int y) const { return indices + size_t(y) * stride; }
};

// The smallest rectangle holding every pixel in which `a` and `b` (each
// `width` x `height` pixels, row after row) differ; empty when none does.
Rect ChangedRect(const uint8_t* a, const uint8_t* b, int width, int height);
Rect ChangedRect(const uint32_t* a, const uint32_t* b, int width, int height);

}  // namespace imaging
