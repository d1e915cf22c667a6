/*
 * Checks how Compose turns an image of palette indices into ARGB pixels and draws the mouse
 * pointer over them. Flat supplies a picture of one colour, so whatever differs after Compose
 * comes from the pointer or from a pixel the test set itself. Results are read as single pixels
 * or, through Block, as a small text map.
 */
#include "hosts/core/frame_view.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

platform::Image Flat(int w, int h, uint8_t index) {
  platform::Image image;
  image.width = w;
  image.height = h;
  image.colours = 16;
  const int registers[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                             56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i)
    image.palette[size_t(i)] = platform::EgaColour(registers[i]);
  image.pixels.assign(size_t(w) * h, index);
  return image;
}

// '.' picture colour, 'W' white, 'B' black, '?' anything else.
std::string Block(const std::vector<uint32_t>& argb, int width, int x0,
                  int y0, int w, int h, uint32_t picture) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      // Rows follow each other without padding, so pixel (x, y) is at y * width + x.
      uint32_t c = argb[size_t(y) * width + x];
      out += c == picture      ? '.'
             : c == 0xFFFFFFFF ? 'W'
             : c == 0xFF000000 ? 'B'
                               : '?';
    }
    out += '\n';
  }
  return out;
}

TEST(FrameViewTest, GraphicsPointerIsAnArrowClippedAtTheEdge) {
  const platform::ModeInfo& mode = *platform::FindMode(9);
  platform::Image image = Flat(640, 350, 3);
  std::vector<uint32_t> argb;
  Compose(image, mode, false, 10, 10, argb);
  const uint32_t cyan = 0xFF00AAAA;
  EXPECT_EQ(argb[size_t(10) * 640 + 10], cyan);
  Compose(image, mode, true, 10, 10, argb);
  // The window starts one pixel above and left of the pointer, so the first row and column must
  // stay picture colour and the arrow's tip is at (10, 10).
  EXPECT_EQ(Block(argb, 640, 9, 9, 6, 5, cyan),
            "......\n"
            ".B....\n"
            ".BB...\n"
            ".BWB..\n"
            ".BWWB.\n");
  // Only columns 636 to 639 and rows 345 to 349 are left for the arrow.
  Compose(image, mode, true, 636, 345, argb);  // no write past the picture
  EXPECT_EQ(Block(argb, 640, 636, 345, 4, 5, cyan),
            "B...\nBB..\nBWB.\nBWWB\nBWWW\n");
}

TEST(FrameViewTest, TextPointerInvertsTheCell) {
  const platform::ModeInfo& mode = *platform::FindMode(0);
  platform::Image image = Flat(720, 400, 1);  // blue
  image.pixels[size_t(16) * 720 + 9] = 7;
  std::vector<uint32_t> argb;
  // The cell spans x 9 to 17 and y 16 to 31. Its indices change as if XORed with 7: 7 gives 0, and
  // 1 gives 6.
  Compose(image, mode, true, 10, 20, argb);  // cell row 2, column 2
  EXPECT_EQ(argb[size_t(16) * 720 + 8], 0xFF0000AAu);   // outside: blue
  EXPECT_EQ(argb[size_t(16) * 720 + 9], 0xFF000000u);   // grey -> black
  EXPECT_EQ(argb[size_t(31) * 720 + 17], 0xFFAA5500u);  // blue -> brown
  EXPECT_EQ(argb[size_t(32) * 720 + 17], 0xFF0000AAu);
}

}  // namespace
}  // namespace hosts
