/*
 * Checks window drawing by comparing page 0 of a display with a picture worked out separately.
 * Ordinary frames are held against the pixel model, which needs x1 <= x2 - 4 and y1 + 31 < y2 - 1.
 * Short and reversed frames break those limits, so they are held against hex rows written by hand,
 * and extreme corners against one flat colour. Each case draws on a new display, so no pixels
 * carry over. The last test adds a button and two other screen sizes.
 */
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/widgets/picture.h"
#include "widgets/widgets.h"

namespace widgets {
namespace {

using namespace widgets::test;

using widgets::DrawWindow;

// This is the digit 3 in the hex rows below. No frame drawn over it uses 3 as its fill, so an
// undrawn pixel cannot pass for a filled one.
constexpr uint8_t kBack = kCyan;

void Draw(platform::Display& d, const Frame& f) {
  DrawWindow(d, f.fill, f.x1, f.y1, f.x2, f.y2, f.caption, f.caption_color,
             f.reserved, f.shadow, f.style);
}

TEST(DrawWindow, RowTableForEachStyleAndCaption) {
  // Styles 2 and -1 are neither 0 nor 1: row y1 + 15 = 45 stays blue and the fill starts at 46.
  // Shadow -1 counts as on, and the model never reads reserved, so a match with 99 shows it has no
  // effect. In the narrowest frame, columns 100 to 104, the rings leave one inner column, 102. "
  // Edge" starts at column -5: its leading blank takes the cell cut by the left edge, which the
  // model does not cover, and the E begins at column 3.
  const Frame cases[] = {
      {"style 0", 4, 20, 30, 120, 100, "", 15, 0, 0, 0},
      {"style 1", 4, 20, 30, 120, 100, "", 15, 0, 0, 1},
      {"style 2", 4, 20, 30, 120, 100, "", 15, 0, 0, 2},
      {"style -1", 4, 20, 30, 120, 100, "", 15, 0, 0, -1},
      {"designer window", 7, 200, 100, 400, 300, "Notes", 15, 0, 0, 1},
      {"shadowed caption, reserved ignored", 2, 50, 60, 300, 200,
       "Shadowed", 14, 99, -1, 0},
      {"caption runs past x2", 7, 10, 10, 40, 60, "A long window name", 15, 0,
       1, 1},
      {"narrowest frame of the table", 5, 100, 100, 104, 140, "x", 15, 0, 0,
       0},
      {"cut by the screen edges", 6, -10, -3, 700, 400, " Edge", 15, 0, 1, 0},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.name);
    auto display = Mode9(kBack);
    Draw(display, f);
    EXPECT_TRUE(SamePicture(Snapshot(display), ExpectedFrame(f, kBack)));
  }
}

// The designer's full-screen main window on a fresh mode 9 screen.
TEST(DrawWindow, DesignerMainWindowWholeScreen) {
  platform::Display display;
  display.SetMode(9);
  // The frame covers the whole page, so the background needs no fill first, and the 0 given to
  // ExpectedFrame is painted over everywhere.
  const Frame f{"main", 3, 0, 0, 639, 349, "Visual WexaBASIC", 15, 0, 1, 0};
  Draw(display, f);
  EXPECT_TRUE(SamePicture(Snapshot(display), ExpectedFrame(f, 0)));
}

// The title bar and the band are laid from y1 down whatever y2 is, so a
// short frame shows them below its bottom outline.
TEST(DrawWindow, ShortFrameShowsBarAndBandBelowItsBottom) {
  auto display = Mode9(kBack);
  DrawWindow(display, 4, 10, 5, 20, 12, "", 15, 0, 0, 0);
  // The first digit is column 8, so x1 = 10 and x2 = 20 are the third and thirteenth. Rows 13 to
  // 19 are blue across the full width because the outline has ended at row 12. The band's edge
  // rows follow from y1: 20 is y1 + 15, 21 is y1 + 16 and 35 is y1 + 30. The margin of 3s catches
  // painting a column or row too far.
  EXPECT_TRUE(SameArea(Snapshot(display), 8, 3, {
      "333333333333333",  // 3
      "333333333333333",  // 4
      "33fffffffffff33",  // 5
      "33f888888888f33",  // 6
      "33f811111118f33",  // 7
      "33f811111118f33",  // 8
      "33f811111118f33",  // 9
      "33f811111118f33",  // 10
      "33f888888888f33",  // 11
      "33fffffffffff33",  // 12
      "331111111111133",  // 13
      "331111111111133",  // 14
      "331111111111133",  // 15
      "331111111111133",  // 16
      "331111111111133",  // 17
      "331111111111133",  // 18
      "331111111111133",  // 19
      "338888888888833",  // 20
      "33fffffffffff33",  // 21
      "337777777777733",  // 22
      "337777777777733",  // 23
      "337777777777733",  // 24
      "337777777777733",  // 25
      "337777777777733",  // 26
      "337777777777733",  // 27
      "337777777777733",  // 28
      "337777777777733",  // 29
      "337777777777733",  // 30
      "337777777777733",  // 31
      "337777777777733",  // 32
      "337777777777733",  // 33
      "337777777777733",  // 34
      "338888888888833",  // 35
      "333333333333333",  // 36
      "333333333333333",  // 37
  }));
}

// Corners are not reordered: the bar hangs below the lower edge, and the
// inner outline (x1 + 1, y1 + 1)-(x2 - 1, y2 - 1) lies outside the outer.
TEST(DrawWindow, ReversedCornersAreNotReordered) {
  auto display = Mode9(kBack);
  DrawWindow(display, 4, 30, 20, 20, 10, "", 15, 0, 0, 1);
  // The first digit is column 18. The white outline joins (20, 10) and (30, 20), while the dark
  // grey one runs from (19, 9) to (31, 21). The bar shows from y1 + 2 = 22 to y1 + 14 = 34, and
  // style 1's white line is row 35.
  EXPECT_TRUE(SameArea(Snapshot(display), 18, 8, {
      "333333333333333",  // 8
      "388888888888883",  // 9
      "38fffffffffff83",  // 10
      "38f444444444f83",  // 11
      "38f444444444f83",  // 12
      "38f444444444f83",  // 13
      "38f444444444f83",  // 14
      "38f444444444f83",  // 15
      "38f444444444f83",  // 16
      "38f444444444f83",  // 17
      "38f444444444f83",  // 18
      "38f444444444f83",  // 19
      "38fffffffffff83",  // 20
      "388888888888883",  // 21
      "331111111111133",  // 22
      "331111111111133",  // 23
      "331111111111133",  // 24
      "331111111111133",  // 25
      "331111111111133",  // 26
      "331111111111133",  // 27
      "331111111111133",  // 28
      "331111111111133",  // 29
      "331111111111133",  // 30
      "331111111111133",  // 31
      "331111111111133",  // 32
      "331111111111133",  // 33
      "331111111111133",  // 34
      "33fffffffffff33",  // 35
      "333333333333333",  // 36
  }));

  // The caption starts right of such a frame, at x1 + 5.
  auto with_caption = Mode9(kBack);
  DrawWindow(with_caption, 4, 30, 20, 20, 10, "Hi", 14, 0, 0, 1);
  // The frame drawn without a caption serves as the base, so the whole-screen comparison shows
  // that a caption adds its letters and changes nothing else. The letters go at 30 + 5 = 35 and 20
  // + 5 = 25.
  Picture letters = Snapshot(display);
  PaintText(letters, "Hi", 35, 25, 14, false);
  EXPECT_TRUE(SamePicture(Snapshot(with_caption), letters));
}

// Corners anywhere in the 32-bit range: no overflow, only what is on the
// screen.
TEST(DrawWindow, ExtremeCornersDrawOnlyTheScreenPart) {
  // At 8 columns a character this caption is 80,000,000 columns wide. Starting at INT32_MIN + 5 it
  // ends at column -2,067,483,644, still far left of the screen, so no case may show a letter.
  const std::string long_caption(10'000'000, 'Z');
  struct {
    const char* name;
    int32_t x1, y1, x2, y2;
    uint8_t everywhere;
  } cases[] = {
      {"whole range", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 5},
      {"reversed whole range", INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 5},
      {"far right", INT32_MAX - 3, 10, INT32_MAX, 20, kBack},
      {"far below", 10, INT32_MAX - 1, 20, INT32_MAX, kBack},
      {"far left and above", INT32_MIN, INT32_MIN, INT32_MIN + 40,
       INT32_MIN + 40, kBack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto display = Mode9(kBack);
    // In "far right" the caption starts at column INT32_MAX + 2, and in "far below" at row
    // INT32_MAX + 4, so its position does not fit in 32 bits. In the two whole-range cases the
    // outlines, bar and band lie off the screen, and fill colour 5 is all that reaches it.
    DrawWindow(display, 5, c.x1, c.y1, c.x2, c.y2, long_caption, 15, 0, 1, 0);
    EXPECT_TRUE(
        SamePicture(Snapshot(display), Picture(640, 350, c.everywhere)));
  }
}

}  // namespace
}  // namespace widgets

namespace widgets {
namespace {

using namespace widgets::test;

// The screen's size comes from the mode in force: in the 640 x 480 mode a
// frame and a button reach down to row 479, in the 320 x 200 mode they are
// cut at column 319 and row 199.
TEST(Widgets, DrawWithinTheModeInForce) {
  // The frame ends at row 470 and the button at 450 + 23 = 473, so a limit fixed at mode 9's 350
  // rows would fail here.
  const Frame f{"", 2, 10, 300, 600, 470, "Tall screen", 14, 0, 1, 0};
  const Button b{"", 100, 450, 0, "Low", 1};
  for (int mode : {12, 13}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    platform::Display display;
    display.SetMode(mode);
    // Sized from the display because ExpectedFrame and ExpectedButton always make 640 x 350
    // pictures.
    Picture expected(display.mode().width, display.mode().height, 0);
    const Frame small{"", 2, 10, 100, 330, 210, "Small screen", 14, 0, 1, 0};
    // Ends at column 260 + 24 + 52 = 336 and row 203, past both edges of the 320 x 200 screen, as
    // the small frame does at 330 and 210.
    const Button cut{"", 260, 180, 1, "Cut", 1};
    const Frame& frame = mode == 12 ? f : small;
    const Button& button = mode == 12 ? b : cut;
    widgets::DrawWindow(display, frame.fill, frame.x1, frame.y1, frame.x2,
                        frame.y2, frame.caption, frame.caption_color,
                        frame.reserved, frame.shadow, frame.style);
    widgets::DrawButton(display, button.x, button.y, button.pressed,
                        button.caption, button.outline);
    // Same order as the draw calls: the button overlaps the frame in both modes, and painting the
    // frame last would cover it.
    PaintFrame(expected, frame);
    PaintButton(expected, button);
    EXPECT_TRUE(SamePicture(Snapshot(display), expected));
  }
}

}  // namespace
}  // namespace widgets
