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

}  // namespace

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
  if (mode.text) {
    // The text pointer swaps the cell's colours as an attribute XOR 77h.
    int cw = std::max(1, mode.cell_width), ch = std::max(1, mode.cell_height);
    int x0 = px / cw * cw, y0 = py / ch * ch;
    for (int y = y0; y < y0 + ch && y < image.height; ++y)
      for (int x = x0; x < x0 + cw && x < image.width; ++x) {
        if (x < 0 || y < 0) continue;
        size_t at = size_t(y) * image.width + x;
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

}  // namespace hosts
