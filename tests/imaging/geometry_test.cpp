// The picture's geometry: where a 4:3 picture goes in a window, a canvas or
// a recording's frame, and output points back to its pixels.
#include "imaging/geometry.h"

#include <gtest/gtest.h>

namespace imaging {
namespace {

TEST(GeometryTest, LetterboxIsTheLargestCentred4By3) {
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

TEST(GeometryTest, OutputPointsMapToModePixelsAndClamp) {
  Rect view = Letterbox(1920, 1080);  // 240..1679 across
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

TEST(GeometryTest, DefaultWindowIsTwiceTheWidthShrunkToFit) {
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

TEST(GeometryTest, LetterboxOfPixelsOfAnyAspect) {
  struct Case {
    int w, h;
    double pixel_aspect;
    Rect r;
  };
  const Case cases[] = {
      {1920, 1080, 1.0, {240, 0, 1440, 1080}},  // a wide window
      {800, 800, 1.0, {0, 100, 800, 600}},       // a tall one
      {1280, 960, 1.0, {0, 0, 1280, 960}},
      {101, 100, 1.0, {0, 12, 101, 75}},
      {640, 350, 35.0 / 48, {0, 0, 640, 350}},   // an area itself shown at 4:3
      {320, 200, 5.0 / 6, {0, 0, 320, 200}},
      {640, 480, 35.0 / 48, {0, 65, 640, 350}},  // these pixels, 480 rows
      {0, 10, 1.0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Letterbox(c.w, c.h, c.pixel_aspect), c.r) << c.w << "x" << c.h;
}

TEST(GeometryTest, SampleAspectShowsAnySizeAt4By3) {
  struct Case {
    int w, h, num, den;
  };
  for (Case c : {Case{640, 350, 35, 48}, Case{320, 200, 5, 6},
                 Case{640, 480, 1, 1}, Case{321, 201, 268, 321}}) {
    int num, den;
    SampleAspect(c.w, c.h, num, den);
    EXPECT_EQ(num, c.num) << c.w << "x" << c.h;
    EXPECT_EQ(den, c.den) << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace imaging
