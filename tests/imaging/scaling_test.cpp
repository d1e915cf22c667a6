#include "imaging/scaling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/geometry.h"

namespace imaging {
namespace {

struct Size { int w, h; };

// Window sizes, among them the odd ones that left a lone border row or
// column: one pixel short of 4:3, one over, tiny, huge, far from 4:3.
constexpr Size kWindows[] = {
    {1280, 960}, {1281, 961}, {1280, 961}, {1279, 960}, {1268, 957},
    {1000, 751}, {1001, 750}, {1002, 750}, {1920, 1080}, {1366, 768},
    {800, 1000}, {933, 700}, {641, 481}, {160, 120}, {161, 121},
    {3840, 2160}, {2560, 1600}, {1025, 768}, {1024, 769}, {640, 350},
};
constexpr Size kModes[] = {{640, 350}, {640, 480}, {320, 200}, {720, 400}};

// How much of the output axis each source pixel covers: the sum of its
// weights over the output pixels.
std::vector<double> Coverage(const std::vector<Tap>& taps, int src) {
  std::vector<double> c(size_t(src), 0.0);
  for (const Tap& t : taps) {
    c[size_t(t.a)] += (256 - t.wb) / 256.0;
    c[size_t(t.b)] += t.wb / 256.0;
  }
  return c;
}

TEST(ScalingTest, PictureIsCentred4By3WithNoLoneBorderLine) {
  for (Size win : kWindows) {
    Rect r = PictureRect(win.w, win.h);
    SCOPED_TRACE(testing::Message() << win.w << "x" << win.h);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, win.w);
    EXPECT_LE(r.y + r.h, win.h);
    // 4:3 to within a pixel of the axis it does not fill.
    EXPECT_LE(std::abs(r.w * 3 - r.h * 4), 4);
    // One axis is filled; the other has no border or a border both sides,
    // the two within a pixel of each other.
    EXPECT_TRUE(r.w == win.w || r.h == win.h);
    for (auto [lead, size, whole] : {std::tuple{r.x, r.w, win.w},
                                     std::tuple{r.y, r.h, win.h}}) {
      int trail = whole - lead - size;
      if (lead == 0 && trail == 0) continue;
      EXPECT_GE(lead, 1);
      EXPECT_GE(trail, 1);
      EXPECT_LE(std::abs(lead - trail), 1);
    }
  }
}

TEST(ScalingTest, SharpEnlargesByTheLargestWholeFactorThenFills) {
  for (Size mode : kModes)
    for (Size win : kWindows) {
      SCOPED_TRACE(testing::Message() << mode.w << "x" << mode.h << " in "
                                      << win.w << "x" << win.h);
      View v = PlanView(Scaling::kSharp, win.w, win.h, mode.w, mode.h);
      EXPECT_EQ(v.out, PictureRect(win.w, win.h));
      EXPECT_EQ(v.fx, std::max(1, v.out.w / mode.w));
      EXPECT_EQ(v.fy, std::max(1, v.out.h / mode.h));
      // Every stroke is as wide as any other along an axis: each source
      // pixel covers out/src output pixels (the outermost ones, clamped at
      // the picture's edge, within half a pixel).
      for (auto [src, out, f] : {std::tuple{mode.w, v.out.w, v.fx},
                                 std::tuple{mode.h, v.out.h, v.fy}}) {
        const double ideal = double(out) / src;
        if (ideal < 1) continue;  // a shrunk picture loses strokes anyway
        std::vector<double> c = Coverage(AxisTaps(src, out, f, v.linear), src);
        const double spread = 0.2;
        for (int s = 1; s + 1 < src; ++s)
          ASSERT_NEAR(c[size_t(s)], ideal, spread) << "source pixel " << s;
        EXPECT_NEAR(c.front(), ideal, 0.5);
        EXPECT_NEAR(c.back(), ideal, 0.5);
      }
    }
}

TEST(ScalingTest, NearestStrokesAreWholePixelsOfTwoWidths) {
  View v = PlanView(Scaling::kNearest, 1280, 960, 640, 350);
  EXPECT_EQ(v.out, (Rect{0, 0, 1280, 960}));
  EXPECT_FALSE(v.linear);
  std::vector<double> c = Coverage(AxisTaps(350, 960, 1, false), 350);
  EXPECT_EQ(*std::min_element(c.begin(), c.end()), 2.0);  // 960/350 = 2.74
  EXPECT_EQ(*std::max_element(c.begin(), c.end()), 3.0);
}

TEST(ScalingTest, IntegerKeepsWholeMultiplesCentredNearest4By3) {
  struct { int w, h; Size mode; Rect out; } cases[] = {
      {1280, 960, {640, 350}, {0, 130, 1280, 700}},    // 2 x 2
      {1920, 1440, {640, 350}, {0, 20, 1920, 1400}},   // 3 x 4: 1.37
      {1920, 1080, {640, 480}, {320, 60, 1280, 960}},  // 2 x 2
      {1280, 1024, {320, 200}, {0, 12, 1280, 1000}},   // 4 x 5: 1.28
      {500, 300, {640, 350}, PictureRect(500, 300)},   // too small: 4:3
  };
  for (auto c : cases) {
    View v = PlanView(Scaling::kInteger, c.w, c.h, c.mode.w, c.mode.h);
    EXPECT_EQ(v.out, c.out) << c.w << "x" << c.h;
    EXPECT_FALSE(v.linear);
  }
}

TEST(ScalingTest, PointerFollowsThePictureOfEveryScaling) {
  // The centre of each source pixel, as drawn, maps back to that pixel.
  for (Scaling s : {Scaling::kSharp, Scaling::kNearest, Scaling::kInteger})
    for (Size win : kWindows) {
      View v = PlanView(s, win.w, win.h, 640, 350);
      for (int sx : {0, 1, 317, 638, 639}) {
        int x = -1, y = -1;
        OutputToMode(v.out, 640, 350, v.out.x + (sx + 0.5) * v.out.w / 640,
                     v.out.y + (sx / 2 + 0.5) * v.out.h / 350, x, y);
        EXPECT_EQ(x, sx) << win.w << "x" << win.h;
        EXPECT_EQ(y, sx / 2) << win.w << "x" << win.h;
      }
    }
}

TEST(ScalingTest, ScalerDrawsOnlyInsideTheViewAndOnlyWhatIsAsked) {
  // A 4 x 2 picture of distinct colours into a 14 x 9 output.
  std::vector<uint32_t> src = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF,
                               0xFF000000, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};
  View v = PlanView(Scaling::kSharp, 14, 9, 4, 2);
  ASSERT_EQ(v.out, (Rect{1, 0, 12, 9}));
  std::vector<uint32_t> out(14 * 9, 0x12345678);
  Scaler scaler;
  scaler.Plan(v, 4, 2);
  scaler.Scale(src.data(), out.data(), 14, 0, 9, 0, 12);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(out[size_t(y) * 14], 0x12345678u);  // border untouched
  EXPECT_EQ(out[1], src[0]);                   // corners are pure
  EXPECT_EQ(out[12], src[3]);
  EXPECT_EQ(out[8 * 14 + 12], src[7]);
  // A partial redraw writes only its rows and columns.
  std::vector<uint32_t> part(14 * 9, 0x12345678);
  scaler.Scale(src.data(), part.data(), 14, 2, 4, 3, 6);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      uint32_t want = (y >= 2 && y < 4 && x >= 3 && x < 6)
                          ? out[size_t(y) * 14 + 1 + x] : 0x12345678u;
      EXPECT_EQ(part[size_t(y) * 14 + 1 + x], want) << x << "," << y;
    }
  int o0 = 0, o1 = 0;
  scaler.OutputSpan(false, 3, 4, o0, o1);  // the last source column
  EXPECT_EQ(o1, 12);
  EXPECT_GT(o0, 6);
}

}  // namespace
}  // namespace imaging
