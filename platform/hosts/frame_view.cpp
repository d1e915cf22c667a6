/*
 * Does the geometry between a window and the emulated screen, and turns a paletted picture into
 * 32-bit pixels. A rectangle like the one Letterbox returns is the view OutputToMode needs to map
 * a window point back to a mode pixel. Compose works in the picture's own pixels, before any
 * enlarging. No function keeps state between calls.
 */
#include "platform/hosts/frame_view.h"

#include <algorithm>
#include <cmath>

namespace platform::hosts {

namespace {

// The arrow: 'B' black edge, 'W' white body, '.' the picture shows through.
constexpr const char* kArrow[] = {
    "B...........",  //
    "BB..........",  //
    "BWB.........",  //
    "BWWB........",  //
    "BWWWB.......",  //
    "BWWWWB......",  //
    "BWWWWWB.....",  //
    "BWWWWWWB....",  //
    "BWWWWWWWB...",  //
    "BWWWWWWWWB..",  //
    "BWWWWWWWWWB.",  //
    "BWWWWWWBBBBB",  //
    "BWWWBWWB....",  //
    "BWWBBWWB....",  //
    "BWB..BWWB...",  //
    "BB...BWWB...",  //
    "B.....BWWB..",  //
    "......BWWB..",  //
    ".......BB...",  //
};

uint32_t Argb(Rgb c) {
  return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

}  // namespace

// The products are compared in 64 bits, so large sizes cannot overflow. For 1920 x 1080, 5760 >
// 4320, so the height stays 1080, the width becomes 1440 and x is 240.
Rect Letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Rect r;
  if (int64_t(width) * 3 > int64_t(height) * 4) {  // wider than 4:3
    r.h = height;
    r.w = std::max(1, int(int64_t(height) * 4 / 3));
  } else {
    r.w = width;
    r.h = std::max(1, int(int64_t(width) * 3 / 4));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

void OutputToMode(const Rect& view, int mode_width, int mode_height,
                  double px, double py, int& x, int& y) {
  if (view.w <= 0 || view.h <= 0) {
    x = y = 0;
    return;
  }
  // Clamping happens while the value is still a double, because converting an out-of-range double
  // to int is undefined. Points on the black bars thus land on the nearest edge pixel.
  double fx = std::floor((px - view.x) * mode_width / view.w);
  double fy = std::floor((py - view.y) * mode_height / view.h);
  x = int(std::clamp(fx, 0.0, double(mode_width - 1)));
  y = int(std::clamp(fy, 0.0, double(mode_height - 1)));
}

void DefaultWindowSize(int mode_width, int usable_width, int usable_height,
                       int& width, int& height) {
  width = 2 * std::max(1, mode_width);
  height = width * 3 / 4;
  if (usable_width > 0 && width > usable_width) {
    width = usable_width;
    height = width * 3 / 4;
  }
  // Runs after the width limit and can only narrow the window further, so both limits hold. A
  // 640-wide mode asks for 1280 x 960; with 900 usable lines it gets 1200 x 900.
  if (usable_height > 0 && height > usable_height) {
    height = usable_height;
    width = height * 4 / 3;
  }
  width = std::max(width, 4);
  height = std::max(height, 3);
}

void Compose(const Image& image, const ModeInfo& mode, bool pointer, int px,
             int py, std::vector<uint32_t>& out) {
  const size_t size = size_t(image.width) * size_t(image.height);
  out.resize(size);
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = Argb(image.palette[size_t(i)]);
  for (size_t i = 0; i < size && i < image.pixels.size(); ++i)
    out[i] = lut[image.pixels[i]];
  if (!pointer) return;
  if (mode.text) {
    // The text pointer swaps the cell's colours as an attribute XOR 77h.
    int cw = std::max(1, mode.cell_width), ch = std::max(1, mode.cell_height);
    int x0 = px / cw * cw, y0 = py / ch * ch;
    for (int y = y0; y < y0 + ch && y < image.height; ++y)
      for (int x = x0; x < x0 + cw && x < image.width; ++x) {
        if (x < 0 || y < 0) continue;
        size_t at = size_t(y) * image.width + x;
        // Works on the colour index, since `out` already holds final colours. Index 7 becomes 0
        // and 0 becomes 7, while bit 3 (brightness) stays: 15 becomes 8.
        out[at] = lut[image.pixels[at] ^ 7];
      }
    return;
  }
  for (int r = 0; r < int(std::size(kArrow)); ++r) {
    int y = py + r;
    if (y < 0 || y >= image.height) continue;
    for (int c = 0; kArrow[r][c]; ++c) {
      int x = px + c;
      if (x < 0 || x >= image.width || kArrow[r][c] == '.') continue;
      out[size_t(y) * image.width + x] =
          kArrow[r][c] == 'W' ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
}

}  // namespace platform::hosts
