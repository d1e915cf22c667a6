// Pictures of colour indices for widget tests: a page snapshot, a model
// painted from the widget rules, and a comparison that shows the differing
// area as pixel blocks (tests/support/pixels.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/colours.h"
#include "platform/display.h"
#include "tests/support/fixtures.h"

namespace widgets::test {

using namespace platform::colours;
using test_support::Mode9;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

  Picture() = default;
  Picture(int w, int h, uint8_t colour)
      : width(w), height(h), pixels(size_t(w) * h, colour) {}
  uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  // Writes inside the picture only.
  void Set(int64_t x, int64_t y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[size_t(y) * width + size_t(x)] = colour;
  }
  void Fill(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
};

// A picture from rows of hex digits.
Picture FromHex(const std::vector<std::string>& rows);

// `actual` equals `rows` (hex digits) in the area whose top left corner is
// (x0, y0), and nothing is required elsewhere.
testing::AssertionResult SameArea(const Picture& actual, int x0, int y0,
                                  const std::vector<std::string>& rows);

// Page 0 of a graphics mode.
Picture Snapshot(const platform::Display& display);

// Rows y0 .. y0+h-1 of columns x0 .. x0+w-1 as a pixel block.
std::string HexBlock(const Picture& p, int x0, int y0, int w, int h);

// Equal, size first, or a failure as test_support::SameRegion gives one:
// the count of differing pixels, the first, and both blocks from there.
testing::AssertionResult SamePicture(const Picture& actual,
                                     const Picture& expected);

// The glyph row the bitmap letters use for a code (ROM table below 128,
// upper half of the 8x8 code page 437 set above).
uint8_t GlyphRow(uint8_t code, int row);

// Paints bitmap letters the way they must look, stated by pixel and not by
// drawing order: a letter pixel of character i at column x + 8i + k (k 1..7)
// and row y + r when glyph bit 8 - k of row r is set; with a shadow, the
// same pattern 2 right and 2 down in colour 0 wherever no letter pixel is.
// Cells cut by the left screen edge are not modelled; keep x + 8i >= 0 for
// every character that reaches the screen.
void PaintText(Picture& p, const std::string& text, int64_t x, int64_t y,
               uint8_t colour, bool shadow);

// The arguments of a window frame and of a button.
struct Frame {
  const char* name;
  int32_t fill, x1, y1, x2, y2;
  std::string caption;
  int32_t caption_color, reserved, shadow, style;
};
struct Button {
  const char* name;
  int32_t x, y, pressed;
  std::string caption;
  int32_t outline;
};

// The frame as it must look, by rows, for frames with x1 <= x2 - 4 and
// y1 + 31 < y2 - 1: outer ring white, inner ring dark grey, inside it the
// row table of the style; then the caption at (x1 + 5, y1 + 5).
void PaintFrame(Picture& p, const Frame& f);
// The button as it must look, pixel by pixel: columns x .. x + 8n + 52,
// rows y .. y + 23; the outer two rings only with outline 1 (black, the
// four corner pixels left out); inside, the dark edge (right two columns,
// bottom row) wins over the light one (top two rows, left two columns);
// black letters at (x + 26, y + 8).
void PaintButton(Picture& p, const Button& b);

// The same on a 640 x 350 picture of one colour.
Picture ExpectedFrame(const Frame& f, uint8_t background);
Picture ExpectedButton(const Button& b, uint8_t background);

}  // namespace widgets::test
