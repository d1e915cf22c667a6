// Pixel comparisons for designer tests: colour indices, and on failure a
// block of hex digits, one per pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/display.h"

namespace designer_test {

using PixelFn = std::function<uint8_t(int x, int y)>;

PixelFn PageOf(const platform::Display& display, int page);
PixelFn ImageOf(const platform::Image& image);

std::string HexBlock(const PixelFn& at, int x0, int y0, int w, int h);

// Equal over the rectangle, or a failure showing both rectangles (at most
// 96 x 48 around the first difference).
testing::AssertionResult SameRegion(const PixelFn& actual,
                                    const PixelFn& expected, int x0, int y0,
                                    int w, int h);

// The cell of text position (row, column) in mode 9 (8 x 14 cells).
inline int CellX(int column) { return (column - 1) * 8; }
inline int CellY(int row) { return (row - 1) * 14; }

}  // namespace designer_test
