// Pixel blocks for comparisons and failure messages, in one format: a row
// per line, each colour index 0-15 as one hex digit, an index above 15 as
// its two hex digits in brackets ("[13]"), so every value shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display.h"

namespace test_support {

using PixelFn = std::function<uint8_t(int x, int y)>;
using MaskFn = std::function<bool(int x, int y)>;

// Page `page` of a display; outside the mode, 0.
PixelFn PageOf(const platform::Display& display, int page);
// The visible page.
PixelFn ScreenOf(const platform::Display& display);
// A rendered picture; outside it, 0.
PixelFn ImageOf(const platform::Image& image);

// One pixel as the dump shows it.
std::string PixelText(int value);

// Rows y0..y0+h-1, columns x0..x0+w-1, after a newline (so a failure shows
// the block aligned); pixels outside `shown`, when given, print as '.'.
std::string Dump(const PixelFn& at, int x0, int y0, int w, int h,
                 const MaskFn& shown = {});
std::string DumpPage(const platform::Display& d, int page, int x0, int y0,
                     int w, int h);
std::string DumpImage(const platform::Image& image, int x0, int y0, int w,
                      int h);
// The expected block in the same format, from rows of hex digits.
std::string Block(const std::vector<std::string>& rows);

// Equal over the rectangle, or a failure naming how many pixels differ and
// the first, with both blocks (at most 96 x 48 from just before it).
testing::AssertionResult SameRegion(const PixelFn& actual,
                                    const PixelFn& expected, int x0, int y0,
                                    int w, int h);
// Page `page` of `got` equals the same page of `want`, over want's mode.
testing::AssertionResult SamePage(const platform::Display& got,
                                  const platform::Display& want, int page = 0);
// A picture equals the visible page of `want`, size first.
testing::AssertionResult SameScreen(const platform::Image& got,
                                    const platform::Display& want);
// The same for a PNG screenshot.
testing::AssertionResult SameScreen(const std::string& png,
                                    const platform::Display& want);

// The cell of text position (row, column) in mode 9 (8 x 14 cells).
inline int CellX(int column) { return (column - 1) * 8; }
inline int CellY(int row) { return (row - 1) * 14; }

// Bytes as space-separated pairs of hex digits ("0D 0A").
std::string HexBytes(const std::string& bytes);

// The player's screen after loading: mode 9, flooded cyan.
platform::Display CyanScreen();

}  // namespace test_support
