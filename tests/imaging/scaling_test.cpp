#include "imaging/scaling.h"

#include <gtest/gtest.h>

#include <array>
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
    {1264, 948}, {960, 720},  // the default windows on 1280x1024, 1366x768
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

// Whether source pixel `s` alone gives some output pixel its colour.
bool ReachesFullColour(const std::vector<Tap>& taps, int s) {
  for (const Tap& t : taps)
    if (t.a == s && t.b == s) return true;
  return false;
}

TEST(ScalingTest, SharpStrokesReachFullColourAndKeepEvenWidths) {
  for (Size mode : kModes)
    for (Size win : kWindows) {
      SCOPED_TRACE(testing::Message() << mode.w << "x" << mode.h << " in "
                                      << win.w << "x" << win.h);
      View v = PlanView(Scaling::kSharp, win.w, win.h, mode.w, mode.h);
      EXPECT_EQ(v.out, PictureRect(win.w, win.h));
      for (auto [src, out, f] : {std::tuple{mode.w, v.out.w, v.fx},
                                 std::tuple{mode.h, v.out.h, v.fy}}) {
        const double ideal = double(out) / src;
        if (ideal < 1) continue;  // a shrunk picture loses strokes anyway
        // Enlarged at or above the scale: the filter only shrinks.
        EXPECT_GE(f * src, out);
        std::vector<Tap> taps = AxisTaps(src, out, f, v.linear);
        // Every 1-pixel stroke has an output pixel of its full colour, at
        // 2x or more and on the default windows (1.975x, 1.5x); below 2x
        // elsewhere a stroke's phase may leave it just short.
        const bool full = ideal >= 2 || (mode.w == 640 && (out == 1264 || out == 960));
        for (int s = 0; s < src && full; ++s)
          ASSERT_TRUE(ReachesFullColour(taps, s))
              << "source pixel " << s << " at " << ideal << "x, factor " << f;
        // Every stroke is as wide as any other along an axis: each source
        // pixel covers out/src output pixels (the outermost ones, clamped
        // at the picture's edge, within half a pixel).
        std::vector<double> c = Coverage(taps, src);
        const double spread = ideal >= 2 ? 0.2 : 0.3;
        for (int s = 1; s + 1 < src; ++s)
          ASSERT_NEAR(c[size_t(s)], ideal, spread) << "source pixel " << s;
        EXPECT_NEAR(c.front(), ideal, 0.5);
        EXPECT_NEAR(c.back(), ideal, 0.5);
      }
    }
}

TEST(ScalingTest, SharpWhiteLinesPeakWhiteOnTheDefaultWindows) {
  // One-pixel white lines on black, every third column (or row) at each
  // phase: each line's brightest output pixel is pure white, and its
  // brightness summed across it is the same for every line.
  struct { int w, h; int fx, fy; } cases[] = {
      {1264, 948, 2, 3},  // 1.975 x 2.709
      {960, 720, 2, 3},   // 1.5 x 2.057
  };
  for (auto c : cases)
    for (bool rows : {false, true})
      for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (rows ? " rows" : " columns")
                                        << " phase " << phase);
        std::vector<uint32_t> src(640 * 350, 0xFF000000u);
        for (int y = 0; y < 350; ++y)
          for (int x = 0; x < 640; ++x)
            if ((rows ? y : x) % 3 == phase) src[size_t(y) * 640 + x] = 0xFFFFFFFFu;
        View v = PlanView(Scaling::kSharp, c.w, c.h, 640, 350);
        EXPECT_EQ(v.fx, c.fx);
        EXPECT_EQ(v.fy, c.fy);
        std::vector<uint32_t> out(size_t(c.w) * c.h, 0);
        Scaler scaler;
        scaler.Plan(v, 640, 350);
        scaler.Scale(src.data(), out.data(), c.w, 0, v.out.h, 0, v.out.w);
        const int src_len = rows ? 350 : 640, out_len = rows ? v.out.h : v.out.w;
        std::vector<int> peak(size_t(src_len), 0), sum(size_t(src_len), 0);
        for (int o = 0; o < out_len; ++o) {
          const int x = rows ? v.out.w / 2 : o, y = rows ? o : v.out.h / 2;
          const int grey = int(out[size_t(v.out.y + y) * c.w + v.out.x + x] & 0xFFu);
          // The line nearest the source pixel this output pixel shows.
          const int s = int((2 * int64_t(o) + 1) * src_len / (2 * int64_t(out_len)));
          const int line = s + std::array{0, -1, 1}[size_t((s - phase + 3) % 3)];
          if (line < 0 || line >= src_len) continue;
          peak[size_t(line)] = std::max(peak[size_t(line)], grey);
          sum[size_t(line)] += grey;
        }
        const double ideal = 255.0 * out_len / src_len;
        for (int line = phase; line < src_len; line += 3) {
          EXPECT_EQ(peak[size_t(line)], 255) << "line " << line;
          if (line > 0 && line + 1 < src_len) {
            EXPECT_NEAR(sum[size_t(line)], ideal, 0.2 * 255) << "line " << line;
          }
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
