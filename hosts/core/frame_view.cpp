#include "hosts/core/frame_view.h"

#include <algorithm>

namespace hosts {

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

// The palette entry of `c` in `image`: an exact one, else a new one when
// there is room, else the nearest.
uint8_t EntryOf(platform::Image& image, platform::Rgb c) {
  const int used = std::clamp(image.colours, 0, 256);
  for (int i = 0; i < used; ++i)
    if (image.palette[size_t(i)] == c) return uint8_t(i);
  if (used < 256) {
    image.palette[size_t(used)] = c;
    image.colours = used + 1;
    return uint8_t(used);
  }
  int best = 0, best_d = -1;
  for (int i = 0; i < used; ++i) {
    const platform::Rgb& p = image.palette[size_t(i)];
    const int d = (p.r - c.r) * (p.r - c.r) + (p.g - c.g) * (p.g - c.g) +
                  (p.b - c.b) * (p.b - c.b);
    if (best_d < 0 || d < best_d) best = i, best_d = d;
  }
  return uint8_t(best);
}

// Calls `draw(at, white)` for each pixel of the pointer with its tip at
// (px, py) in a `width` x `height` picture of `mode`: the arrow's pixels
// (white: its body, else its edge) in graphics modes, every pixel of the
// cell under the tip in text mode (`white` unused: the colours swap).
template <typename Draw>
void EachPointerPixel(const platform::ModeInfo& mode, int width, int height,
                      int px, int py, Draw draw) {
  if (mode.text) {
    int cw = std::max(1, mode.cell_width), ch = std::max(1, mode.cell_height);
    int x0 = px / cw * cw, y0 = py / ch * ch;
    for (int y = std::max(0, y0); y < y0 + ch && y < height; ++y)
      for (int x = std::max(0, x0); x < x0 + cw && x < width; ++x)
        draw(size_t(y) * size_t(width) + size_t(x), false);
    return;
  }
  for (int r = 0; r < int(std::size(kArrow)); ++r) {
    int y = py + r;
    if (y < 0 || y >= height) continue;
    for (int c = 0; kArrow[r][c]; ++c) {
      int x = px + c;
      if (x < 0 || x >= width || kArrow[r][c] == '.') continue;
      draw(size_t(y) * size_t(width) + size_t(x), kArrow[r][c] == 'W');
    }
  }
}

}  // namespace

void DrawPointer(platform::Image& image, const platform::ModeInfo& mode,
                 int px, int py) {
  // The text pointer swaps the cell's colours as an attribute XOR 77h.
  const uint8_t white = mode.text ? 0 : EntryOf(image, platform::Rgb{255, 255, 255});
  const uint8_t black = mode.text ? 0 : EntryOf(image, platform::Rgb{0, 0, 0});
  EachPointerPixel(mode, image.width, image.height, px, py,
                   [&](size_t at, bool body) {
                     uint8_t& p = image.pixels[at];
                     p = mode.text ? uint8_t(p ^ 7) : body ? white : black;
                   });
}

void Compose(const platform::Image& image, const platform::ModeInfo& mode,
             bool pointer, int px, int py, std::vector<uint32_t>& out) {
  const size_t size = size_t(image.width) * size_t(image.height);
  out.resize(size);
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i)
    lut[i] = imaging::Argb(image.palette[size_t(i)]);
  for (size_t i = 0; i < size && i < image.pixels.size(); ++i)
    out[i] = lut[image.pixels[i]];
  if (!pointer) return;
  EachPointerPixel(mode, image.width, image.height, px, py,
                   [&](size_t at, bool body) {
                     out[at] = mode.text ? lut[image.pixels[at] ^ 7]
                               : body    ? 0xFFFFFFFFu
                                         : 0xFF000000u;
                   });
}

}  // namespace hosts
