// Display adapter rules: modes, colours, text output, lines, fills.
#include "platform/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/port/host_port.h"
#include "tests/support/pixels.h"

namespace platform {
namespace {

using test_support::Block;
using test_support::DumpPage;

// Each call gives a fresh display on active and visible page 0. Mode 0 is where a new display
// starts, so InMode(0) asks for the state it already has.
Display InMode(int mode) {
  Display d;
  d.SetMode(mode);
  return d;
}

// Reads one row back cell by cell with 1-based columns. The result is as wide as the mode's grid,
// 80 characters in mode 0, so an expected string has to be padded to that width.
std::string Row(const Display& d, int page, int row) {
  std::string s;
  for (int c = 1; c <= d.mode().columns; ++c) s += char(d.CharAt(page, row, c));
  return s;
}

TEST(DisplayModes, GeometryOfEveryMode) {
  struct Case {
    int n, w, h, cols, rows, cw, ch, colours, pages, font;
    bool text;
  };
  // The values follow the order of the fields in Case: number, pixel width and height, columns and
  // rows, cell width and height, colours, pages, font height, text flag.
  const Case cases[] = {
      {0, 720, 400, 80, 25, 9, 16, 16, 8, 16, true},
      {1, 320, 200, 40, 25, 8, 8, 4, 1, 8, false},
      {2, 640, 200, 80, 25, 8, 8, 2, 1, 8, false},
      {3, 720, 348, 80, 25, 9, 14, 2, 2, 14, false},
      {4, 640, 400, 80, 25, 8, 16, 2, 1, 16, false},
      {7, 320, 200, 40, 25, 8, 8, 16, 8, 8, false},
      {8, 640, 200, 80, 25, 8, 8, 16, 4, 8, false},
      {9, 640, 350, 80, 25, 8, 14, 16, 2, 14, false},
      {10, 640, 350, 80, 25, 8, 14, 4, 2, 14, false},
      {11, 640, 480, 80, 30, 8, 16, 2, 1, 16, false},
      {12, 640, 480, 80, 30, 8, 16, 16, 1, 16, false},
      {13, 320, 200, 40, 25, 8, 8, 256, 1, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const ModeInfo* m = FindMode(c.n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, c.w);
    EXPECT_EQ(m->height, c.h);
    EXPECT_EQ(m->columns, c.cols);
    EXPECT_EQ(m->rows, c.rows);
    EXPECT_EQ(m->cell_width, c.cw);
    EXPECT_EQ(m->cell_height, c.ch);
    EXPECT_EQ(m->colours, c.colours);
    EXPECT_EQ(m->pages, c.pages);
    EXPECT_EQ(m->font_height, c.font);
    EXPECT_EQ(m->text, c.text);
    Display d;
    // Page numbers start at 0, so pages - 1 is the highest valid one and the count itself is the
    // first refused. Mode 9 has two pages: 1 is accepted and 2 throws, both as active page and as
    // visible page.
    d.SetMode(c.n, c.pages - 1, c.pages - 1);
    EXPECT_EQ(d.active_page(), c.pages - 1);
    EXPECT_THROW(d.SetMode(c.n, c.pages), IllegalFunctionCall);
    EXPECT_THROW(d.SetMode(c.n, 0, c.pages), IllegalFunctionCall);
  }
  // 5 and 6 are gaps inside the range, while -1 and 14 lie just outside it. 256 would turn into
  // mode 0 if the number were cut to a byte.
  for (int n : {-1, 5, 6, 14, 256}) {
    EXPECT_EQ(FindMode(n), nullptr) << n;
    Display d;
    EXPECT_THROW(d.SetMode(n), IllegalFunctionCall) << n;
    EXPECT_EQ(d.mode().number, 0);
  }
}

TEST(DisplayModes, SameModeAndPagesChangesNothing) {
  Display d = InMode(9);
  d.SetPixel(10, 10, 4);
  d.SetColor(2, 5);
  d.Locate(3, 7);
  // Taken after the drawing and colour changes, so any later rise can come only from the SetMode
  // call below.
  uint64_t gen = platform::DisplayPort(d).generation();
  d.SetMode(9);
  EXPECT_EQ(d.PixelAt(0, 10, 10), 4);
  EXPECT_EQ(d.foreground(), 2);
  EXPECT_EQ(d.PaletteRegister(0), 5);
  EXPECT_EQ(d.CursorRow(), 3);
  EXPECT_EQ(d.CursorColumn(), 7);
  EXPECT_EQ(platform::DisplayPort(d).generation(), gen);

  // Other pages in the same mode: a full reset.
  d.SetMode(9, 1, 0);
  EXPECT_EQ(d.PixelAt(0, 10, 10), 0);
  EXPECT_EQ(d.foreground(), 15);
  EXPECT_EQ(d.PaletteRegister(0), 0);
  EXPECT_EQ(d.CursorRow(), 1);
  EXPECT_EQ(d.CursorColumn(), 1);
  EXPECT_EQ(d.active_page(), 1);
  EXPECT_EQ(d.visible_page(), 0);
  EXPECT_GT(platform::DisplayPort(d).generation(), gen);

  // A refused mode set leaves everything as it was.
  d.SetPixel(1, 1, 9);
  // Mode 9 has pages 0 and 1. Refusing page 2 must come before any clearing, or the pixel just
  // drawn on page 1 would be lost.
  EXPECT_THROW(d.SetMode(9, 2), IllegalFunctionCall);
  EXPECT_EQ(d.PixelAt(1, 1, 1), 9);
  EXPECT_EQ(d.active_page(), 1);
}

TEST(DisplayModes, NewModeClearsEveryPage) {
  Display d = InMode(0);
  // The text goes to hidden page 3. Clearing just the visible page, or just page 0, would leave it
  // behind and fail the loop over all eight pages.
  d.SetPages(3, 0);
  d.Print("abc", false);
  d.SetMode(0, 3, 3);  // other pages: cleared
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(d.CharAt(p, 1, 1), ' ');
    // 0x07 is foreground 7 on background 0, the text mode default.
    EXPECT_EQ(d.AttrAt(p, 1, 1), 0x07);
  }
  d.SetMode(9);
  d.SetPages(1, 0);
  d.FilledBox(0, 0, 639, 349, 6);
  d.SetMode(9);  // pages (0, 0) differ from (1, 0): cleared
  EXPECT_EQ(d.PixelAt(1, 100, 100), 0);
}

TEST(DisplayColours, DefaultsPerMode) {
  struct Case {
    int mode, fg;
    std::vector<int> registers;
  };
  // A list may be shorter than the mode's register set, since just the entries given are compared.
  // Mode 13 names the first 3 of its 256 registers, and register 15 is checked after the loop.
  const Case cases[] = {
      {0, 7, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {1, 3, {0, 3, 5, 63}},
      {2, 1, {0, 63}},
      {3, 1, {0, 63}},
      {4, 1, {0, 63}},
      {7, 15, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {8, 15, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {9, 15, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {10, 3, {0, 4, 3, 8}},
      {11, 1, {0, 63}},
      {12, 15, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {13, 15, {0x000000, 0x0000AA, 0x00AA00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Display d = InMode(c.mode);
    EXPECT_EQ(d.foreground(), c.fg);
    EXPECT_EQ(d.background(), 0);
    for (size_t i = 0; i < c.registers.size(); ++i)
      EXPECT_EQ(d.PaletteRegister(int(i)), c.registers[i]) << "register " << i;
    EXPECT_THROW(d.PaletteRegister(d.mode().colours), IllegalFunctionCall);
    EXPECT_THROW(d.PaletteRegister(-1), IllegalFunctionCall);
  }
  // Mode 13 registers hold a 24-bit colour with red in the high byte, unlike the small display
  // colour numbers of the other modes. White is therefore 0xFFFFFF here and 63 in mode 9.
  EXPECT_EQ(InMode(13).PaletteRegister(15), 0xFFFFFF);
}

TEST(DisplayColours, SetColorPerMode) {
  // An empty optional stands for an argument left out, which is different from passing 0: mode 3
  // refuses a background of 0 but would have nothing to refuse if it were omitted.
  const std::optional<int> none;
  struct Case {
    int mode;
    std::optional<int> fg, bg;
    bool ok;
    int want_fg;        // foreground afterwards
    int want_register;  // register `reg` afterwards
    int reg = 0;
  };
  // Refused rows expect the mode's defaults. In mode 13, (1, 0) has a valid foreground yet still
  // leaves 15, so a bad argument must not let the other one through. In mode 1 the first argument
  // reaches register 0 as a default display colour: 14 becomes 62, the value register 14 has in
  // mode 9.
  const Case cases[] = {
      // Text: foreground 0-31 (blinking above 15), background 0-15.
      {0, 31, 15, true, 31, 0},
      {0, 32, none, false, 7, 0},
      {0, none, 16, false, 7, 0},
      {0, -1, none, false, 7, 0},
      // Mode 9: background is a display colour for register 0.
      {9, 15, 63, true, 15, 63},
      {9, 1, 8, true, 1, 8},
      {9, 16, none, false, 15, 0},
      {9, none, 64, false, 15, 0},
      {9, none, -1, false, 15, 0},
      // Modes 7, 8, 12: background is an attribute; register 0 takes its
      // default display colour.
      {7, 4, 8, true, 4, 56},
      {8, none, 6, true, 15, 20},
      {12, none, 16, false, 15, 0},
      {12, 16, none, false, 15, 0},
      // Mode 13: foreground only.
      {13, 255, none, true, 255, 0},
      {13, 256, none, false, 15, 0},
      {13, 1, 0, false, 15, 0},
      // Mode 1: background colour, then palette select.
      {1, 1, none, true, 3, 1},
      {1, 14, none, true, 3, 62},
      {1, none, 0, true, 3, 2, 1},
      {1, none, 4, true, 3, 20, 3},
      {1, none, 7, true, 3, 63, 3},
      {1, 16, none, false, 3, 0},
      {1, none, -1, false, 3, 3, 1},
      // Mode 10: foreground 0-3, background a mono display colour 0-8.
      {10, 2, 8, true, 2, 8},
      {10, 4, none, false, 3, 0},
      {10, none, 9, false, 3, 0},
      // Two-colour modes.
      {4, 0, none, true, 0, 0},
      {11, 2, none, false, 1, 0},
      {4, 1, 0, false, 1, 0},
      {2, 1, none, false, 1, 0},
      {3, none, 0, false, 1, 0},
  };
  for (const Case& c : cases) {
    // -99 marks an omitted argument in the failure message; no row passes it as a real value.
    SCOPED_TRACE(::testing::Message()
                 << "mode " << c.mode << " fg " << c.fg.value_or(-99) << " bg "
                 << c.bg.value_or(-99));
    Display d = InMode(c.mode);
    if (c.ok)
      EXPECT_NO_THROW(d.SetColor(c.fg, c.bg));
    else
      EXPECT_THROW(d.SetColor(c.fg, c.bg), IllegalFunctionCall);
    // Checked after a throw as well, which is what proves that a refused call changes nothing.
    EXPECT_EQ(d.foreground(), c.want_fg);
    EXPECT_EQ(d.PaletteRegister(c.reg), c.want_register);
  }
}

TEST(DisplayColours, TextAttributeAndBlink) {
  Display d;
  // 30 is 16 + 14: the 16 becomes the blink bit 0x80 and 14 stays as 0x0E. Background 9 keeps 9 &
  // 7 = 1, giving 0x10, so the whole attribute is 0x9E.
  d.SetColor(30, 9);  // blinking yellow; background keeps its low 3 bits
  d.Print("A", false);
  EXPECT_EQ(d.AttrAt(0, 1, 1), 0x80 | 0x10 | 0x0E);
  // With the background left out, the earlier 1 stays in force, while the new foreground 2 is
  // below 16 and drops the blink bit.
  d.SetColor(2, {});
  d.Print("B", false);
  EXPECT_EQ(d.AttrAt(0, 1, 2), 0x10 | 0x02);
}

TEST(DisplayColours, DrawingColourResolution) {
  struct Case {
    int mode;
    int32_t colour;
    int want;
  };
  // -1 means the current foreground. Other values keep their low byte and are then capped at the
  // mode's highest attribute: 0x10E gives 14, while 300 is 0x12C, whose low byte 44 is kept in
  // mode 13 and capped to 15 in mode 9. -2 has the low byte 254 and is capped too.
  const Case cases[] = {
      {9, -1, 15},     {9, 14, 14},     {9, 0x10E, 14}, {9, 300, 15},
      {9, -2, 15},     {9, 16, 15},     {13, 300, 44},  {13, -1, 15},
      {13, 255, 255},  {1, 2, 2},       {1, 9, 3},      {1, -1, 3},
      {2, 5, 1},       {10, 7, 3},      {12, 0x100, 0},
  };
  for (const Case& c : cases) {
    Display d = InMode(c.mode);
    d.SetPixel(5, 5, c.colour);
    EXPECT_EQ(d.PixelAt(0, 5, 5), c.want)
        << "mode " << c.mode << " colour " << c.colour;
  }
  Display d = InMode(9);
  // The default foreground in mode 9 is 15, which is also the cap, so the table cannot tell the
  // two apart there. Foreground 4 shows that -1 really follows SetColor.
  d.SetColor(4, {});
  d.Line(0, 0, 3, 0, -1);
  EXPECT_EQ(DumpPage(d, 0, 0, 0, 5, 1), Block({"44440"}));
}

TEST(DisplayText, LocateBoundsFollowTheGrid) {
  struct Case {
    int mode, row, column;
    bool ok;
  };
  // Rows and columns count from 1 and the upper limits come from the mode: row 30 is valid in mode
  // 12 with its 30 rows, but row 26 is already too far in mode 0.
  const Case cases[] = {
      {0, 25, 80, true},  {0, 26, 1, false}, {0, 0, 1, false},
      {0, 1, 81, false},  {0, 1, 0, false},  {13, 25, 40, true},
      {13, 1, 41, false}, {12, 30, 80, true}, {12, 31, 1, false},
      {7, 1, 40, true},
  };
  for (const Case& c : cases) {
    Display d = InMode(c.mode);
    if (c.ok) {
      d.Locate(c.row, c.column);
      EXPECT_EQ(d.CursorRow(), c.row);
      EXPECT_EQ(d.CursorColumn(), c.column);
    } else {
      EXPECT_THROW(d.Locate(c.row, c.column), IllegalFunctionCall)
          << "mode " << c.mode << " " << c.row << "," << c.column;
    }
  }
}

TEST(DisplayText, WrapAtTheLastColumn) {
  const std::string full(80, 'x');
  {
    Display d;
    d.Locate(1, 79);
    d.Print("ABC", false);
    EXPECT_EQ(d.CharAt(0, 1, 79), 'A');
    EXPECT_EQ(d.CharAt(0, 1, 80), 'B');
    EXPECT_EQ(d.CharAt(0, 2, 1), 'C');
    EXPECT_EQ(d.CursorRow(), 2);
    EXPECT_EQ(d.CursorColumn(), 2);
  }
  {
    // A text that exactly fills a row: read-back stays on the last column,
    // a line end then moves one row only.
    Display d;
    d.Print(full, false);
    EXPECT_EQ(d.CursorRow(), 1);
    EXPECT_EQ(d.CursorColumn(), 80);
    // The full row left a wrap pending. The line end uses it up, so the cursor goes to row 2;
    // wrapping at once and then ending the line would reach row 3 and leave a blank row.
    d.Print("", true);
    EXPECT_EQ(d.CursorRow(), 2);
    EXPECT_EQ(d.CursorColumn(), 1);
    d.Print(full, true);
    EXPECT_EQ(d.CursorRow(), 3);
    EXPECT_EQ(d.CursorColumn(), 1);
  }
  {
    // Locate ends the pending wrap.
    Display d;
    d.Print(full, false);
    // Had the wrap survived Locate, Q would land somewhere other than (5, 5).
    d.Locate(5, 5);
    d.Print("Q", false);
    EXPECT_EQ(d.CharAt(0, 5, 5), 'Q');
    EXPECT_EQ(d.CharAt(0, 2, 1), ' ');
  }
  {
    // Every byte is a glyph: no control codes.
    Display d;
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end.
    d.Print(std::string("\r\n\a\0\x1A", 5), false);
    EXPECT_EQ(Row(d, 0, 1).substr(0, 6), std::string("\r\n\a\0\x1A ", 6));
    EXPECT_EQ(d.CursorColumn(), 6);
  }
}

TEST(DisplayText, ScrollOnTheLastRow) {
  {
    Display d;
    d.Locate(24, 1);
    d.Print("Y", false);
    d.SetColor(14, 1);
    d.Locate(25, 1);
    // The line end on row 25 moves every row up by one: Y goes from 24 to 23 and Z from 25 to 24.
    // The cursor stays on row 25.
    d.Print("Z", true);
    EXPECT_EQ(d.CharAt(0, 23, 1), 'Y');
    EXPECT_EQ(d.CharAt(0, 24, 1), 'Z');
    EXPECT_EQ(Row(d, 0, 25), std::string(80, ' '));
    EXPECT_EQ(d.AttrAt(0, 25, 40), 0x1E);  // new row in the current colours
    EXPECT_EQ(d.CursorRow(), 25);
    EXPECT_EQ(d.CursorColumn(), 1);
  }
  {
    // Wrapping off the last row scrolls too.
    Display d;
    d.Locate(25, 80);
    // A fills the last cell without scrolling. The scroll comes when B needs a place, which moves
    // A to row 24 and puts B at the start of row 25.
    d.Print("AB", false);
    EXPECT_EQ(d.CharAt(0, 24, 80), 'A');
    EXPECT_EQ(d.CharAt(0, 25, 1), 'B');
    EXPECT_EQ(d.CursorRow(), 25);
    EXPECT_EQ(d.CursorColumn(), 2);
  }
  {
    // A full last row with a line end scrolls once.
    Display d;
    d.Locate(25, 1);
    // The pending wrap and the line end must count as one move. Two scrolls would put the w row on
    // 23 and leave 24 blank.
    d.Print(std::string(80, 'w'), true);
    EXPECT_EQ(Row(d, 0, 24), std::string(80, 'w'));
    EXPECT_EQ(Row(d, 0, 25), std::string(80, ' '));
    EXPECT_EQ(Row(d, 0, 23), std::string(80, ' '));
  }
}

TEST(DisplayText, GraphicsCellsAndScroll) {
  Display d = InMode(9);
  // Colour 5 differs from both the glyph colour and 0, so the dump shows exactly which pixels the
  // printed cell overwrites.
  d.FilledBox(0, 0, 639, 349, 5);
  d.SetColor(14, {});
  d.Locate(2, 3);
  d.Print("A", false);
  const uint8_t* glyph = fonts::kVga8x14 + 'A' * 14;
  std::vector<std::string> want;
  // Row 2, column 3 with 8x14 cells starts at pixel (16, 14). The picture adds a margin of one
  // pixel on each side, so it starts at (15, 13) and is 10 by 16. Inside the cell the unset glyph
  // pixels are 0, as printing overwrites what was below.
  for (int r = -1; r <= 14; ++r) {
    std::string s;
    for (int i = -1; i <= 8; ++i) {
      bool inside = r >= 0 && r < 14 && i >= 0 && i < 8;
      s += !inside ? '5' : (glyph[r] & (0x80 >> i)) ? 'E' : '0';
    }
    want.push_back(s);
  }
  EXPECT_EQ(DumpPage(d, 0, 15, 13, 10, 16), Block(want));

  // A line end on row 25 moves everything up one cell; the new row is 0.
  d.Locate(25, 1);
  // Everything rises by 14 lines, so the picture that began at y = 13 now begins at -1. Its first
  // row is off the screen, which is why the comparison starts at want.begin() + 1.
  d.Print("A", true);
  EXPECT_EQ(DumpPage(d, 0, 15, 0, 10, 15),
            Block(std::vector<std::string>(want.begin() + 1, want.end())));
  for (int y = 336; y < 350; ++y)
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(d.PixelAt(0, x, y), 0);
  // Row 25 starts at 24 * 14 = 336, so the A printed there ends up at 336 - 14 = 322.
  for (int r = 0; r < 14; ++r)
    for (int i = 0; i < 8; ++i)
      ASSERT_EQ(d.PixelAt(0, i, 322 + r),
                (glyph[r] & (0x80 >> i)) ? 14 : 0);
}

TEST(DisplayText, NineColumnCellsAndClippedLastRow) {
  // 720x348: 9-pixel cells with a blank ninth column, and a last text row
  // that the screen cuts two lines short.
  Display d = InMode(3);
  d.FilledBox(0, 0, 719, 347, 1);
  // The cell starts at x = 79 * 9 = 711 and y = 24 * 14 = 336. Its 14 lines would run to 349, but
  // the screen ends at 347, leaving 12 to compare. The ninth column reads 0 over a page filled
  // with 1, so it is written and not skipped.
  d.Locate(25, 80);
  d.Print("\xDB", false);  // full block
  std::vector<std::string> want(12, "111111110");
  EXPECT_EQ(DumpPage(d, 0, 711, 336, 9, 12), Block(want));
  EXPECT_EQ(d.CursorColumn(), 80);

  Display m13 = InMode(13);
  m13.SetColor(200, {});
  m13.Print("\xDB", false);
  EXPECT_EQ(m13.PixelAt(0, 7, 7), 200);
}

TEST(DisplayText, ClsClearsTheActivePage) {
  Display d;
  d.Print("hello", true);
  // Set after the printing, so the attribute 0x1E in the checked cells can come only from Cls.
  d.SetColor(14, 1);
  d.Cls();
  for (int r : {1, 13, 25})
    for (int c : {1, 40, 80}) {
      EXPECT_EQ(d.CharAt(0, r, c), ' ');
      EXPECT_EQ(d.AttrAt(0, r, c), 0x1E);
    }
  EXPECT_EQ(d.CursorRow(), 1);
  EXPECT_EQ(d.CursorColumn(), 1);

  Display g = InMode(9);
  g.FilledBox(0, 0, 639, 349, 7);
  g.SetPages(1, 0);
  // Both pages now hold colour 7, with page 1 active and page 0 visible. Clearing the visible page
  // by mistake would show up in the second pixel check.
  g.FilledBox(0, 0, 639, 349, 7);
  g.Locate(10, 10);
  g.Cls();
  EXPECT_EQ(g.PixelAt(1, 320, 200), 0);
  EXPECT_EQ(g.PixelAt(0, 320, 200), 7);
  EXPECT_EQ(g.CursorRow(), 1);
}

TEST(DisplayDrawing, PixelOperationsFailInTextMode) {
  Display d;
  EXPECT_THROW(d.SetPixel(0, 0, 1), IllegalFunctionCall);
  EXPECT_THROW(d.Line(0, 0, 5, 5, 1), IllegalFunctionCall);
  EXPECT_THROW(d.Box(0, 0, 5, 5, 1), IllegalFunctionCall);
  EXPECT_THROW(d.FilledBox(0, 0, 5, 5, 1), IllegalFunctionCall);
  EXPECT_THROW(d.FloodFill(0, 0, 1), IllegalFunctionCall);
}

TEST(DisplayDrawing, LinePixelsAndStyleMask) {
  struct Case {
    const char* name;
    int32_t x1, y1, x2, y2;
    uint16_t style;
    std::vector<std::string> want;  // 20x6 region from (0, 0)
  };
  // Mask bit 15 belongs to the first visible pixel from the left end, or from the upper end of a
  // vertical line. For (-1, 0)-(0, 5), x reaches 0 at y = 3, so the visible pixels are y = 3, 4
  // and 5, and 0xA000 (binary 101 and zeros) sets 3 and 5.
  const Case cases[] = {
      {"shallow slope, ends included", 0, 0, 5, 2, 0xFFFF,
       {"11000000000000000000", "00110000000000000000",
        "00001100000000000000"}},
      {"mask from the left end", 19, 1, 0, 1, 0xF0F0,
       {"00000000000000000000", "11110000111100001111",
        "00000000000000000000"}},
      {"mask restarts at the first visible pixel", -2, 0, 17, 0, 0xC000,
       {"11000000000000001100"}},
      {"vertical: upper end first", 3, 5, 3, 0, 0x8000,
       {"00010000000000000000", "00000000000000000000",
        "00000000000000000000", "00000000000000000000",
        "00000000000000000000", "00000000000000000000"}},
      {"rising line starts at its left (lower) end", 0, 3, 3, 0, 0x8000,
       {"00000000000000000000", "00000000000000000000",
        "00000000000000000000", "10000000000000000000"}},
      {"diagonal cut by the corner", -5, -5, 5, 5, 0xA000,
       {"10000000000000000000", "00000000000000000000",
        "00100000000000000000", "00000000000000000000"}},
      {"steep, clipped on the left: the mask counts visible pixels", -1, 0, 0,
       5, 0xA000,
       {"00000000000000000000", "00000000000000000000",
        "00000000000000000000", "10000000000000000000",
        "00000000000000000000", "10000000000000000000"}},
      {"single point", 7, 2, 7, 2, 0xFFFF,
       {"00000000000000000000", "00000000000000000000",
        "00000001000000000000"}},
      {"single point, mask bit 15 clear", 7, 2, 7, 2, 0x7FFF,
       {"00000000000000000000", "00000000000000000000",
        "00000000000000000000"}},
  };
  for (const Case& c : cases) {
    Display d = InMode(9);
    d.Line(c.x1, c.y1, c.x2, c.y2, 1, c.style);
    // The picture's height sets how many rows are compared, so a case may list fewer than six.
    int h = int(c.want.size());
    EXPECT_EQ(DumpPage(d, 0, 0, 0, 20, h), Block(c.want)) << c.name;
  }
}

// Every pixel of the line, unclipped, from its left end.
void ReferenceLine(std::vector<uint8_t>& page, int w, int h, int64_t x1,
                   int64_t y1, int64_t x2, int64_t y2, uint8_t c,
                   uint16_t style) {
  // The mask is tied to the left or upper end, so the ends are put in that order whichever way the
  // caller gave them.
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  int64_t dx = x2 - x1, dy = y2 - y1, ady = dy < 0 ? -dy : dy;
  int64_t sy = dy < 0 ? -1 : 1;
  int64_t steps = std::max(dx, ady);
  // Counts pixels on the screen, not steps along the line. The continue below skips the increment,
  // so a clipped stretch uses up no mask bits.
  int n = 0;
  for (int64_t i = 0; i <= steps; ++i) {
    int64_t x, y;
    if (dx >= ady) {
      x = x1 + i;
      // Rounds to the nearest row, with halves going away from the start. For (0,0)-(5,2), i = 2
      // gives (8 + 5) / 10 = 1. The test on dx guards the single point, where dx and ady are both
      // 0; in the other branch ady is greater than dx and so cannot be 0.
      y = y1 + sy * (dx ? (2 * i * ady + dx) / (2 * dx) : 0);
    } else {
      y = y1 + sy * i;
      x = x1 + (2 * i * dx + ady) / (2 * ady);
    }
    if (x < 0 || y < 0 || x >= w || y >= h) continue;
    if (style & (0x8000 >> (n % 16))) page[size_t(y * w + x)] = c;
    ++n;
  }
}

TEST(DisplayDrawing, ClippedLinesMatchTheUnclippedLine) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-1500, 2100);
  std::uniform_int_distribution<int> mask(0, 0xFFFF);
  Display d = InMode(9);
  // Neither page is cleared between lines, so both build up the same picture. Comparing after each
  // line makes a failure name the line that caused it.
  std::vector<uint8_t> want(640 * 350, 0);
  for (int k = 0; k < 400; ++k) {
    int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
    // When k is a multiple of 35 both conditions apply and the line shrinks to a single point.
    if (k % 5 == 0) y2 = y1;  // horizontal
    if (k % 7 == 0) x2 = x1;  // vertical
    uint16_t style = k % 3 == 0 ? 0xFFFF : uint16_t(mask(rng));
    uint8_t c = uint8_t(1 + k % 15);
    d.Line(x1, y1, x2, y2, c, style);
    ReferenceLine(want, 640, 350, x1, y1, x2, y2, c, style);
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x)
        if (d.PixelAt(0, x, y) != want[size_t(y) * 640 + x]) {
          FAIL() << "line " << k << " (" << x1 << "," << y1 << ")-(" << x2
                 << "," << y2 << ") style " << style << " differs at " << x
                 << "," << y << DumpPage(d, 0, std::max(0, x - 4),
                                         std::max(0, y - 4), 9, 9);
        }
  }
}

TEST(DisplayDrawing, HugeCoordinates) {
  // 1 << 30 fits in 32 bits, but the distance from -big to big is 2^31 and does not, so slopes and
  // clipping need wider arithmetic.
  const int32_t big = 1 << 30;
  Display d = InMode(9);
  // The diagonal through the origin: exactly (i, i).
  d.Line(-big, -big, big, big, 1);
  d.Line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 2, 0xFFFF);
  int on = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (d.PixelAt(0, x, y)) {
        ++on;
        EXPECT_EQ(x, y);
        EXPECT_EQ(d.PixelAt(0, x, y), 2);
      }
  // The diagonal leaves the screen at the bottom, after one pixel in each of the 350 rows. All
  // have colour 2 because the second line covers the first.
  EXPECT_EQ(on, 350);

  // Steep line whose x steps from 0 to 1 exactly at y = 0.
  Display s = InMode(9);
  // The line has 2^31 steps and y = 0 is step 2^30, exactly halfway, where x rounds up to 1. Every
  // visible row is at or past that point, so a rounding slip in the clipping would leave pixels in
  // column 0.
  s.Line(0, -big, 1, big, 3);
  for (int y = 0; y < 350; ++y) {
    ASSERT_EQ(s.PixelAt(0, 0, y), 0) << y;
    ASSERT_EQ(s.PixelAt(0, 1, y), 3) << y;
  }

  // Lines that miss the screen, boxes around it, pixels far off.
  Display m = InMode(9);
  m.Line(INT32_MIN, 400, INT32_MAX, 400, 4);
  m.Line(-big, -1, big, -big, 4, 0x1234);
  m.Line(700, INT32_MIN, 700, INT32_MAX, 4);
  m.SetPixel(INT32_MAX, INT32_MIN, 4);
  // All four sides lie off the screen, so nothing may appear, although the box surrounds every
  // pixel. The filled box below has the same corners in reverse and must cover everything.
  m.Box(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 4);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(m.PixelAt(0, x, y), 0);
  m.FilledBox(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 6);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(m.PixelAt(0, x, y), 6);
}

TEST(DisplayDrawing, BoxesInAnyCornerOrder) {
  for (auto [x1, y1, x2, y2] : {std::array{1, 1, 6, 4}, std::array{6, 4, 1, 1},
                                std::array{6, 1, 1, 4}}) {
    Display d = InMode(9);
    d.Box(x1, y1, x2, y2, 2);
    EXPECT_EQ(DumpPage(d, 0, 0, 0, 8, 6),
              Block({"00000000", "02222220", "02000020", "02000020",
                     "02222220", "00000000"}));
    // Each side takes the mask from its own left or upper end.
    Display m = InMode(9);
    // 0x8000 sets one pixel per side: (1, 1) for both the top and the left, (6, 1) for the right
    // and (1, 4) for the bottom, hence three pixels.
    m.Box(x1, y1, x2, y2, 2, 0x8000);
    EXPECT_EQ(DumpPage(m, 0, 0, 0, 8, 6),
              Block({"00000000", "02000020", "00000000", "00000000",
                     "02000000", "00000000"}));
    // A filled box ignores any style and covers both corners.
    Display f = InMode(9);
    f.FilledBox(x1, y1, x2, y2, 3);
    EXPECT_EQ(DumpPage(f, 0, 0, 0, 8, 6),
              Block({"00000000", "03333330", "03333330", "03333330",
                     "03333330", "00000000"}));
  }
  Display c = InMode(9);
  c.FilledBox(-5, 348, 2, 1000, 9);
  EXPECT_EQ(DumpPage(c, 0, 0, 346, 5, 4), Block({"00000", "00000", "99900", "99900"}));
}

TEST(DisplayDrawing, FloodFillStopsAtTheBorder) {
  Display d = InMode(9);
  d.Box(2, 1, 9, 6, 4);
  // The shelf spans x = 2 to 6, leaving columns 7 and 8 open. The fill from (5, 5) has to go
  // around its end to reach the row above.
  d.Line(2, 3, 6, 3, 4);  // a shelf from the left wall
  d.SetPixel(8, 5, 2);    // inside, already the fill colour
  d.SetPixel(4, 2, 7);    // inside, another colour
  // Only colour 4 stops this fill. The pixel of colour 7 is overwritten, and the one already in
  // colour 2 must not be mistaken for a wall or a finished area.
  d.FloodFill(5, 5, 2, 4);
  EXPECT_EQ(DumpPage(d, 0, 0, 0, 12, 8),
            Block({"000000000000", "004444444400", "004222222400",
                   "004444422400", "004222222400", "004222222400",
                   "004444444400", "000000000000"}));
  // Nothing happens from a border pixel or off the screen.
  d.FloodFill(2, 1, 5, 4);
  d.FloodFill(-1, 0, 5, 4);
  d.FloodFill(640, 0, 5, 4);
  EXPECT_EQ(d.PixelAt(0, 0, 0), 0);
  EXPECT_EQ(d.PixelAt(0, 3, 2), 2);
  // The default border is the fill colour: the outside fills up to the box.
  d.FloodFill(0, 0, 4);
  EXPECT_EQ(DumpPage(d, 0, 0, 0, 12, 3),
            Block({"444444444444", "444444444444", "444222222444"}));
}

TEST(DisplayDrawing, FloodFillMatchesBreadthFirstSearch) {
  std::mt19937 rng(11);
  for (int round = 0; round < 6; ++round) {
    Display d = InMode(13);
    std::bernoulli_distribution wall(0.25 + 0.05 * round);
    std::uniform_int_distribution<int> other(0, 3);
    // Odd rounds: the border is the fill colour (the default border).
    const bool default_border = round % 2;
    // Odd rounds leave the border argument out, so walls must have the fill colour 2. Even rounds
    // use 9, which other(rng) cannot produce, so walls stay distinct from loose pixels.
    const int wall_colour = default_border ? 2 : 9;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        int v = other(rng);  // 0-3: some already the fill colour 2
        // With the default border a loose 2 would act as a wall and raise the wall density, so it
        // is turned into 5. Even rounds keep it, to test passing through pixels already filled.
        if (default_border && v == 2) v = 5;
        d.SetPixel(x, y, wall(rng) ? wall_colour : v);
      }
    std::vector<uint8_t> want(320 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) want[size_t(y) * 320 + x] = d.PixelAt(0, x, y);
    int sx = 160, sy = 100;
    // The random picture may have put a wall here, and a fill from a border pixel does nothing.
    // The display and the expected copy must both be changed.
    d.SetPixel(sx, sy, 1);
    want[size_t(sy) * 320 + sx] = 1;
    std::vector<bool> seen(want.size());
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    // Pixels are marked when queued, so each enters the queue at most once. Colour could not serve
    // as the mark, since in even rounds some unvisited pixels already have the fill colour.
    seen[size_t(sy) * 320 + sx] = true;
    while (!queue.empty()) {
      auto [x, y] = queue.front();
      queue.pop_front();
      want[size_t(y) * 320 + x] = 2;
      // Four neighbours and no diagonals: a fill must not slip between two walls that touch at a
      // corner.
      const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= 320 || ny[k] >= 200) continue;
        size_t at = size_t(ny[k]) * 320 + nx[k];
        if (seen[at] || want[at] == wall_colour) continue;
        seen[at] = true;
        queue.push_back({nx[k], ny[k]});
      }
    }
    if (default_border)
      d.FloodFill(sx, sy, 2);
    else
      d.FloodFill(sx, sy, 2, 9);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (d.PixelAt(0, x, y) != want[size_t(y) * 320 + x])
          FAIL() << "round " << round << " differs at " << x << "," << y
                 << DumpPage(d, 0, std::max(0, x - 4), std::max(0, y - 4), 9, 9);
  }
}

TEST(DisplayPages, CopyPage) {
  Display d = InMode(9);
  d.SetPages(1, 0);
  d.FilledBox(10, 10, 20, 20, 12);
  d.CopyPage(1, 0);
  EXPECT_EQ(d.PixelAt(0, 15, 15), 12);
  // Mode 9 has pages 0 and 1, so 2 is the first invalid number. The refused SetPages calls below
  // must leave page 1 active, as the last check of this block shows.
  EXPECT_THROW(d.CopyPage(0, 2), IllegalFunctionCall);
  EXPECT_THROW(d.CopyPage(-1, 0), IllegalFunctionCall);
  EXPECT_THROW(d.SetPages(2, 0), IllegalFunctionCall);
  EXPECT_THROW(d.SetPages(0, -1), IllegalFunctionCall);
  EXPECT_EQ(d.active_page(), 1);

  Display t;
  t.SetPages(7, 0);
  t.Print("page7", false);
  t.CopyPage(7, 3);
  // The fifth character of "page7" tells the copy from a blank page. Page 0 is still blank, so the
  // copy went to page 3 and not to the visible page.
  EXPECT_EQ(t.CharAt(3, 1, 5), '7');
  EXPECT_EQ(t.CharAt(0, 1, 1), ' ');
}

}  // namespace
}  // namespace platform
