#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/widgets/picture.h"
#include "widgets/widgets.h"

namespace widgets {
namespace {

using namespace widgets::test;

using widgets::DrawBigText;

constexpr uint8_t kBack = 3;  // cyan: tells untouched pixels from colour 0

// "A" in colour 14 over its shadow: the cell's column 0 and the glyph's
// rightmost column are never drawn, the shadow sits 2 right and 2 down and
// the letter covers it.
TEST(DrawBigText, LetterWithShadowLooksExactlyLikeThis) {
  auto display = Mode9(kBack);
  int32_t x = 0;
  DrawBigText(display, "A", x, 0, 14, 0, 1);
  EXPECT_EQ(x, 8);
  const Picture expected = FromHex({"333ee3333333",  //
                                     "33eeee333333",  //
                                     "3ee33ee33333",  //
                                     "3ee30ee03333",  //
                                     "3eeeeee00333",  //
                                     "3ee00ee00333",  //
                                     "3ee00ee00333",  //
                                     "333003300333",  //
                                     "333003300333",  //
                                     "333333333333"});
  EXPECT_EQ(HexBlock(Snapshot(display), 0, 0, 12, 10),
            HexBlock(expected, 0, 0, 12, 10));
}

struct TextCase {
  const char* name;
  std::string text;
  int32_t x, y, color, reserved, shadow;
};

// Whole-screen pictures against the pixel model, on cells that the left
// edge does not cut.
TEST(DrawBigText, MatchesThePixelModel) {
  std::string all_codes;
  for (int c = 1; c < 256; ++c) all_codes += char(c);
  const TextCase cases[] = {
      {"plain", "Hello, World", 100, 40, 15, 0, 0},
      {"shadow 1", "Shadow WQ", 20, 200, 14, 0, 1},
      {"shadow -1", "Shadow WQ", 20, 200, 14, 0, -1},
      {"shadow 7", "Shadow WQ", 20, 200, 14, 0, 7},
      {"reserved ignored", "Shadow WQ", 20, 200, 14, 12345, 1},
      {"colour 0 letters", "Dark", 300, 300, 0, 0, 1},
      {"every code, running off the right edge", all_codes, 0, 100, 12, 0, 1},
      {"right edge cuts a cell", "XYZ", 630, 10, 10, 0, 1},
      {"bottom edge cuts rows", "low", 50, 345, 9, 0, 1},
      {"top edge cuts rows", "high", 50, -5, 9, 0, 1},
      {"shadow rows only", "ghost", 50, -9, 9, 0, 1},
      {"wholly below", "none", 50, 350, 9, 0, 1},
      {"wholly right", "none", 640, 10, 9, 0, 1},
      {"upper half codes", "\xb0\xb1\xb2\xdb\xc9\xcd\xbb\xe0\xe1\xff", 8, 8,
       13, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto display = Mode9(kBack);
    int32_t x = c.x;
    DrawBigText(display, c.text, x, c.y, c.color, c.reserved, c.shadow);
    EXPECT_EQ(int64_t(x), int64_t(c.x) + 8 * int64_t(c.text.size()));
    Picture expected(640, 350, kBack);
    PaintText(expected, c.text, c.x, c.y, uint8_t(c.color), c.shadow != 0);
    EXPECT_TRUE(SamePicture(Snapshot(display), expected));
  }
}

// A cell cut by the left edge shows the glyph's left columns from column 1
// on: the styled line restarts its mask at column 0, whose bit is never set.
// The same holds for a shadow line cut by the edge.
TEST(DrawBigText, CellCutByTheLeftEdgeShowsItsLeftColumns) {
  const uint8_t code = 'M';
  // One glyph row as a line from column s to s + 7, clipped at column 0.
  auto span = [&](Picture& p, int s, int y, int r, uint8_t colour) {
    const int start = std::max(s, 0);
    for (int c = start; c <= s + 7; ++c) {
      const int n = c - start;  // mask bit 15 - n, glyph bit 8 - n
      if (n >= 1 && ((GlyphRow(code, r) >> (8 - n)) & 1)) p.Set(c, y, colour);
    }
  };
  for (int shadow = 0; shadow <= 1; ++shadow) {
    for (int32_t x0 = -9; x0 <= -1; ++x0) {
      SCOPED_TRACE("x = " + std::to_string(x0) +
                   (shadow ? ", shadow" : ""));
      auto display = Mode9(kBack);
      int32_t x = x0;
      DrawBigText(display, "M", x, 20, 14, 0, shadow);
      EXPECT_EQ(x, x0 + 8);
      Picture expected(640, 350, kBack);
      for (int r = 0; r < 8; ++r) {
        if (shadow) span(expected, x0 + 2, 22 + r, r, 0);
      }
      for (int r = 0; r < 8; ++r) span(expected, x0, 20 + r, r, 14);
      EXPECT_TRUE(SamePicture(Snapshot(display), expected));
    }
  }
}

TEST(DrawBigText, BlankTextsDrawNothingAndAdvance) {
  struct {
    std::string text;
    int32_t advance;
  } cases[] = {{"", 0}, {" ", 8}, {"    ", 32}, {std::string(3, '\0'), 24}};
  for (const auto& c : cases) {
    auto display = Mode9(kBack);
    int32_t x = 17;
    DrawBigText(display, c.text, x, 30, 15, 0, 1);
    EXPECT_EQ(x, 17 + c.advance) << c.text.size() << " characters";
    EXPECT_TRUE(SamePicture(Snapshot(display), Picture(640, 350, kBack)));
  }
}

// The by-reference x: a caller's own variable moves past the text, so two
// calls in a row continue the line.
TEST(DrawBigText, SuccessiveCallsContinueTheLine) {
  auto display = Mode9(kBack);
  int32_t x = 40;
  DrawBigText(display, "Left", x, 60, 15, 0, 1);
  DrawBigText(display, "Right", x, 60, 15, 0, 1);
  EXPECT_EQ(x, 40 + 8 * 9);
  auto reference = Mode9(kBack);
  int32_t x2 = 40;
  DrawBigText(reference, "LeftRight", x2, 60, 15, 0, 1);
  EXPECT_TRUE(SamePicture(Snapshot(display), Snapshot(reference)));
}

// Ten million characters far to the left: only the cells on the screen are
// drawn, and the advance is exact.
TEST(DrawBigText, HugeTextDrawsOnlyWhatIsOnTheScreen) {
  const int64_t n = 10'000'000;
  std::string text(n, 'W');
  for (int64_t i = 0; i < n; i += 3) text[size_t(i)] = 'o';
  const int32_t x0 = int32_t(-8 * (n - 50));  // cell n - 50 starts at column 0
  auto display = Mode9(kBack);
  int32_t x = x0;
  DrawBigText(display, text, x, 100, 14, 0, 0);
  EXPECT_EQ(x, x0 + 8 * n);
  Picture expected(640, 350, kBack);
  PaintText(expected, text.substr(size_t(n - 50)), 0, 100, 14, false);
  EXPECT_TRUE(SamePicture(Snapshot(display), expected));
}

// An advance past the 32-bit range saturates instead of wrapping.
TEST(DrawBigText, AdvanceSaturatesAtTheEndsOfTheRange) {
  auto display = Mode9(kBack);
  int32_t x = INT32_MAX - 10;
  DrawBigText(display, "AB", x, 0, 15, 0, 1);
  EXPECT_EQ(x, INT32_MAX);
  x = INT32_MIN;
  DrawBigText(display, "AB", x, INT32_MAX, 15, 0, 1);
  EXPECT_EQ(x, INT32_MIN + 16);
  EXPECT_TRUE(SamePicture(Snapshot(display), Picture(640, 350, kBack)));
}

}  // namespace
}  // namespace widgets
