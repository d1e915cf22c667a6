/*
 * Builds expected screens from geometry formulas and compares them with the pixels read back from
 * a display. The painters write through Set, which drops anything outside the picture, and paint
 * over what is already there, so several widgets must be painted in the order the display received
 * them. ExpectedFrame and ExpectedButton start from a plain 640 x 350 page, and Snapshot supplies
 * the real one. Comparisons end in SamePicture, which hands pixel readers to the shared region
 * comparison.
 */
#include "tests/widgets/picture.h"

#include <algorithm>

#include "platform/fonts.h"
#include "tests/support/pixels.h"

namespace widgets::test {

void Picture::Fill(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                   uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipping bounds the loops as well as the writes, so far-off corners cost no time. Columns -5
  // to 3 become 0 to 3; a box wholly outside ends with x1 > x2 or y1 > y2 and paints nothing.
  x1 = std::max<int64_t>(x1, 0);
  y1 = std::max<int64_t>(y1, 0);
  x2 = std::min<int64_t>(x2, width - 1);
  y2 = std::min<int64_t>(y2, height - 1);
  for (int64_t y = y1; y <= y2; ++y)
    for (int64_t x = x1; x <= x2; ++x) Set(x, y, colour);
}

Picture FromHex(const std::vector<std::string>& rows) {
  // The first row sets the width: longer rows are cut, and a shorter one makes stoi throw on an
  // empty digit.
  Picture p(rows.empty() ? 0 : int(rows[0].size()), int(rows.size()), 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.Set(x, y, uint8_t(std::stoi(rows[y].substr(x, 1), nullptr, 16)));
  return p;
}

Picture Snapshot(const platform::Display& display) {
  Picture p(display.mode().width, display.mode().height, 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.Set(x, y, display.PixelAt(0, x, y));
  return p;
}

namespace {

// The picture's pixels; outside it, 0.
test_support::PixelFn PixelsOf(const Picture& p) {
  // The reader holds a reference, so the picture must outlive it. At has no bounds check of its
  // own, and HexBlock may be asked for a block that crosses an edge.
  return [&p](int x, int y) -> uint8_t {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return 0;
    return p.At(x, y);
  };
}

}  // namespace

std::string HexBlock(const Picture& p, int x0, int y0, int w, int h) {
  return test_support::Dump(PixelsOf(p), x0, y0, w, h);
}

testing::AssertionResult SamePicture(const Picture& actual,
                                     const Picture& expected) {
  // The region below is measured by actual alone, so extra rows or columns in expected would
  // otherwise go unseen.
  if (actual.width != expected.width || actual.height != expected.height) {
    return testing::AssertionFailure()
           << "size " << actual.width << "x" << actual.height << ", expected "
           << expected.width << "x" << expected.height;
  }
  return test_support::SameRegion(PixelsOf(actual), PixelsOf(expected), 0, 0,
                                  actual.width, actual.height);
}

testing::AssertionResult SameArea(const Picture& actual, int x0, int y0,
                                  const std::vector<std::string>& rows) {
  // Starting from a copy of actual makes the pixels outside rows equal by construction. Digits
  // that fall off the picture are dropped by Set and so are not compared.
  Picture expected = actual;
  const Picture area = FromHex(rows);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x)
      expected.Set(x0 + x, y0 + y, area.At(x, y));
  return SamePicture(actual, expected);
}

uint8_t GlyphRow(uint8_t code, int row) {
  return code < 128 ? platform::fonts::kRom8x8[code * 8 + row]
                    : platform::fonts::kVga8x8[code * 8 + row];
}

namespace {

bool LetterPixel(const std::string& text, int64_t x, int64_t y, int64_t px,
                 int64_t py) {
  if (px < x || py < y || py > y + 7) return false;
  // The px < x test must come first: division rounds toward zero and would put px = x - 1 in
  // character 0. Offset 9 gives i = 1, k = 1, which reads bit 7; bit 0 is never read.
  int64_t i = (px - x) / 8, k = (px - x) % 8;
  if (i >= int64_t(text.size()) || k == 0) return false;
  return (GlyphRow(uint8_t(text[size_t(i)]), int(py - y)) >> (8 - k)) & 1;
}

}  // namespace

void PaintText(Picture& p, const std::string& text, int64_t x, int64_t y,
               uint8_t colour, bool shadow) {
  // Scanning the picture rather than the text keeps the work bounded for captions of millions of
  // characters.
  for (int py = 0; py < p.height; ++py) {
    for (int px = 0; px < p.width; ++px) {
      if (LetterPixel(text, x, y, px, py))
        p.Set(px, py, colour);
      else if (shadow && LetterPixel(text, x, y, px - 2, py - 2))
        p.Set(px, py, kBlack);
    }
  }
}

void PaintFrame(Picture& p, const Frame& f) {
  // Rows 0 and 1 belong to the rings, so d starts at 2. With style 0 and y1 = 30, rows 32 to 44
  // are blue, 45 dark grey, 46 white, 47 to 59 light grey, 60 dark grey, and the fill follows.
  auto inside = [&](int64_t d) -> uint8_t {
    const bool band = f.style == 0;
    if (d <= 14) return kBlue;
    if (d == 15) return band ? kDarkGrey : f.style == 1 ? kWhite : kBlue;
    if (d == 16) return band ? kWhite : uint8_t(f.fill);
    if (d <= 29) return band ? kLightGrey : uint8_t(f.fill);
    if (d == 30) return band ? kDarkGrey : uint8_t(f.fill);
    return uint8_t(f.fill);
  };
  const int64_t x_end = std::min<int64_t>(f.x2, p.width - 1);
  const int64_t y_end = std::min<int64_t>(f.y2, p.height - 1);
  for (int64_t y = std::max<int64_t>(f.y1, 0); y <= y_end; ++y) {
    for (int64_t x = std::max<int64_t>(f.x1, 0); x <= x_end; ++x) {
      uint8_t c;
      if (x == f.x1 || x == f.x2 || y == f.y1 || y == f.y2)
        c = kWhite;
      else if (x == f.x1 + 1 || x == f.x2 - 1 || y == f.y1 + 1 ||
               y == f.y2 - 1)
        c = kDarkGrey;
      else
        c = inside(y - f.y1);
      p.Set(x, y, c);
    }
  }
  PaintText(p, f.caption, int64_t(f.x1) + 5, int64_t(f.y1) + 5,
            uint8_t(f.caption_color), f.shadow != 0);
}

void PaintButton(Picture& p, const Button& b) {
  const int64_t n = int64_t(b.caption.size());
  // "OK" at (100, 50) has n = 2, so right = 168, bottom = 73 and the letters start at column 126.
  const int64_t x = b.x, y = b.y, right = x + 8 * n + 52, bottom = y + 23;
  const uint8_t light = b.pressed == 0 ? kWhite : kDarkGrey;
  const uint8_t dark = b.pressed == 0 ? kDarkGrey : kWhite;
  const int64_t x_end = std::min<int64_t>(right, p.width - 1);
  const int64_t y_end = std::min<int64_t>(bottom, p.height - 1);
  for (int64_t py = std::max<int64_t>(y, 0); py <= y_end; ++py) {
    for (int64_t px = std::max<int64_t>(x, 0); px <= x_end; ++px) {
      const bool ring0 = px == x || px == right || py == y || py == bottom;
      const bool corner = (px == x || px == right) && (py == y || py == bottom);
      const bool ring1 = !ring0 && (px == x + 1 || px == right - 1 ||
                                    py == y + 1 || py == bottom - 1);
      // Ring pixels end here with or without an outline; with outline 7 whatever was painted
      // earlier stays visible there.
      if (ring0 || ring1) {
        if (b.outline == 1 && !corner) p.Set(px, py, kBlack);
        continue;
      }
      uint8_t c = kLightGrey;
      if (py <= y + 3 || px <= x + 3) c = light;
      // Tested after the light edge so that dark overrides it. The inner dark column starts at y +
      // 3: with x = y = 10 and an empty caption, a raised button has (59, 12) white and (59, 13)
      // dark grey.
      if (px == right - 2 || py == bottom - 2 ||
          (px == right - 3 && py >= y + 3))
        c = dark;
      p.Set(px, py, c);
    }
  }
  PaintText(p, b.caption, x + 26, y + 8, kBlack, false);
}

Picture ExpectedFrame(const Frame& f, uint8_t background) {
  Picture p(640, 350, background);
  PaintFrame(p, f);
  return p;
}

Picture ExpectedButton(const Button& b, uint8_t background) {
  Picture p(640, 350, background);
  PaintButton(p, b);
  return p;
}

}  // namespace widgets::test
