/*
 * Checks the path from a mode's picture to the window and back: the 4:3 rectangle the picture
 * fills, the mapping of window points to mode pixels, the first window size, and the pointer drawn
 * into the composed ARGB pixels. The geometry tests run tables of worked numbers. The pointer
 * tests compose a one-colour image and compare pixels around the pointer with expected colours.
 */
#include "platform/hosts/frame_view.h"

#include <gtest/gtest.h>

namespace platform::hosts {
namespace {

TEST(FrameViewTest, LetterboxIsTheLargestCentred4By3) {
  // Spare space is halved in whole pixels: at 800x1000 the picture is 600 high, leaving 400, so
  // 200 go above. At 1441 wide the one spare pixel halves to 0. A zero width gives an empty
  // rectangle.
  struct { int w, h; Rect r; } cases[] = {
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},   // bars left and right
      {800, 1000, {0, 200, 800, 600}},      // bars above and below
      {1441, 1080, {0, 0, 1440, 1080}},     // odd spare pixel
      {1, 1, {0, 0, 1, 1}},
      {0, 100, {}},
  };
  for (auto c : cases)
    EXPECT_EQ(Letterbox(c.w, c.h), c.r) << c.w << "x" << c.h;
}

TEST(FrameViewTest, OutputPointsMapToModePixelsAndClamp) {
  Rect view = Letterbox(1920, 1080);  // 240..1679 across
  // Results round down: y 500 gives 500 * 350 / 1080 = 162.04, so row 162, and x 1679.9 gives
  // 1439.9 / 2.25 = 639.96, so column 639.
  struct { double px, py; int x, y; } cases[] = {
      {240, 0, 0, 0},              // top left of the picture
      {1679.9, 1079.9, 639, 349},  // bottom right
      {960, 540, 320, 175},        // centre
      {100, 500, 0, 162},          // on the left bar: clamped
      {1900, -20, 639, 0},
      {242.25, 3.1, 1, 1},         // 2.25 output pixels per mode pixel across
  };
  for (auto c : cases) {
    int x = -1, y = -1;
    OutputToMode(view, 640, 350, c.px, c.py, x, y);
    EXPECT_EQ(x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << c.px << "," << c.py;
  }
}

TEST(FrameViewTest, DefaultWindowIsTwiceTheWidthShrunkToFit) {
  // A usable size of 0 by 0 sets no limit. For 720 the wish is 1440x1080; a height of 1032 allows
  // 1032 * 4 / 3 = 1376 across.
  struct { int mode_w, uw, uh, w, h; } cases[] = {
      {640, 0, 0, 1280, 960},
      {720, 1920, 1032, 1376, 1032},  // height-bound
      {720, 1264, 976, 1264, 948},    // width-bound
      {320, 1920, 1080, 640, 480},
  };
  for (auto c : cases) {
    int w = 0, h = 0;
    DefaultWindowSize(c.mode_w, c.uw, c.uh, w, h);
    EXPECT_EQ(w, c.w) << c.mode_w << " in " << c.uw << "x" << c.uh;
    EXPECT_EQ(h, c.h) << c.mode_w << " in " << c.uw << "x" << c.uh;
  }
}

Image Flat(int w, int h, uint8_t index) {
  Image image;
  image.width = w;
  image.height = h;
  image.colours = 16;
  // Index 6 takes register 20, which gives brown; the text pointer test relies on it.
  const int registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int i = 0; i < 16; ++i) image.palette[size_t(i)] = EgaColour(registers[i]);
  image.pixels.assign(size_t(w) * h, index);
  return image;
}

// '.' picture colour, 'W' white, 'B' black, '?' anything else.
std::string Block(const std::vector<uint32_t>& argb, int width, int x0,
                  int y0, int w, int h, uint32_t picture) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      uint32_t c = argb[size_t(y) * width + x];
      // The picture colour is tested first, so a white or black picture would show as dots and
      // hide the arrow.
      out += c == picture ? '.' : c == 0xFFFFFFFF ? 'W' : c == 0xFF000000 ? 'B' : '?';
    }
    out += '\n';
  }
  return out;
}

TEST(FrameViewTest, GraphicsPointerIsAnArrowClippedAtTheEdge) {
  const ModeInfo& mode = *FindMode(9);
  Image image = Flat(640, 350, 3);
  std::vector<uint32_t> argb;
  Compose(image, mode, false, 10, 10, argb);
  const uint32_t cyan = 0xFF00AAAA;
  EXPECT_EQ(argb[size_t(10) * 640 + 10], cyan);
  Compose(image, mode, true, 10, 10, argb);
  EXPECT_EQ(Block(argb, 640, 9, 9, 6, 5, cyan),
            "......\n"
            ".B....\n"
            ".BB...\n"
            ".BWB..\n"
            ".BWWB.\n");
  // The block ends exactly at column 640 and row 350, so the arrow is cut on both sides.
  Compose(image, mode, true, 636, 345, argb);  // no write past the picture
  EXPECT_EQ(Block(argb, 640, 636, 345, 4, 5, cyan),
            "B...\nBB..\nBWB.\nBWWB\nBWWW\n");
}

TEST(FrameViewTest, TextPointerInvertsTheCell) {
  const ModeInfo& mode = *FindMode(0);
  Image image = Flat(720, 400, 1);  // blue
  image.pixels[size_t(16) * 720 + 9] = 7;
  std::vector<uint32_t> argb;
  // Cells are 9x16, so (10, 20) falls in x 9 to 17 and y 16 to 31. Colours flip by index: 1
  // becomes 6 and 7 becomes 0.
  Compose(image, mode, true, 10, 20, argb);  // cell row 2, column 2
  EXPECT_EQ(argb[size_t(16) * 720 + 8], 0xFF0000AAu);   // outside: blue
  EXPECT_EQ(argb[size_t(16) * 720 + 9], 0xFF000000u);   // grey -> black
  EXPECT_EQ(argb[size_t(31) * 720 + 17], 0xFFAA5500u);  // blue -> brown
  EXPECT_EQ(argb[size_t(32) * 720 + 17], 0xFF0000AAu);
}

}  // namespace
}  // namespace platform::hosts
