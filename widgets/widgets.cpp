#include "widgets/widgets.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/colours.h"
#include "platform/fonts.h"

namespace widgets {
namespace {

// Fixed colours of the frames and buttons.
using platform::colours::kBlack;
using platform::colours::kBlue;
using platform::colours::kDarkGrey;
using platform::colours::kLightGrey;
using platform::colours::kWhite;

int32_t SaturateInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// Solid, axis-parallel shapes on a screen of width x height pixels. Every
// coordinate is computed wide and then pulled in to one pixel beyond the
// screen on either side: for solid horizontal and vertical lines, boxes and
// filled boxes that leaves the visible pixels exactly as they were, and the
// display only ever sees small numbers.
class Pen {
 public:
  explicit Pen(platform::Display& display)
      : display_(display),
        width_(display.mode().width),
        height_(display.mode().height) {}

  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t colour) {
    display_.Line(X(x1), Y(y1), X(x2), Y(y2), colour);
  }
  void Box(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t colour) {
    display_.Box(X(x1), Y(y1), X(x2), Y(y2), colour);
  }
  void FilledBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                 int32_t colour) {
    display_.FilledBox(X(x1), Y(y1), X(x2), Y(y2), colour);
  }

 private:
  int32_t X(int64_t v) const { return int32_t(std::clamp<int64_t>(v, -1, width_)); }
  int32_t Y(int64_t v) const { return int32_t(std::clamp<int64_t>(v, -1, height_)); }

  platform::Display& display_;
  int64_t width_, height_;
};

const uint8_t* Glyph(uint8_t code) {
  // The ROM table holds codes 0-127; the upper half comes from the full
  // code page 437 set of the same cell size.
  return code < 128 ? &platform::fonts::kRom8x8[code * 8]
                    : &platform::fonts::kVga8x8[code * 8];
}

}  // namespace

void DrawBigText(platform::Display& display, const std::string& text,
                 int32_t& x, int32_t y, int32_t color, int32_t /*reserved*/,
                 int32_t shadow) {
  const int64_t x0 = x;
  const int64_t n = int64_t(text.size());
  x = SaturateInt32(x0 + 8 * n);
  if (n == 0) return;

  // Character i touches columns x0 + 8i + 1 ... x0 + 8i + 9 (the last two
  // only with the shadow) and rows y ... y + 9. Cells wholly off the screen
  // are skipped; the advance above stays exact.
  const int64_t width = display.mode().width;
  const int64_t height = display.mode().height;
  const int64_t top = y;
  const int64_t bottom = top + (shadow != 0 ? 9 : 7);
  if (bottom < 0 || top >= height) return;
  const int64_t reach = shadow != 0 ? 9 : 7;
  // First i with x0 + 8i + reach >= 0, last i with x0 + 8i + 1 <= width - 1.
  int64_t first = 0;
  if (x0 + reach < 0) first = (-(x0 + reach) + 7) / 8;
  int64_t last = n - 1;
  if (x0 + 1 > width - 1) return;
  last = std::min(last, (width - 2 - x0) / 8);
  for (int64_t i = first; i <= last; ++i) {
    const uint8_t* glyph = Glyph(uint8_t(text[size_t(i)]));
    const int32_t cx = int32_t(x0 + 8 * i);
    for (int32_t r = 0; r < 8; ++r) {
      if (glyph[r] == 0) continue;  // an empty mask sets nothing
      const uint16_t mask = uint16_t(glyph[r] * 128);
      if (shadow != 0) {
        display.Line(cx + 9, y + r + 2, cx + 2, y + r + 2, kBlack, mask);
      }
      display.Line(cx + 7, y + r, cx, y + r, color, mask);
    }
  }
  display.AnnotateText(x0, y, 8, 8, text);
}

void DrawWindow(platform::Display& display, int32_t fill, int32_t x1,
                int32_t y1, int32_t x2, int32_t y2, const std::string& caption,
                int32_t captionColor, int32_t captionReserved,
                int32_t captionShadow, int32_t style) {
  Pen pen(display);
  const int64_t l = x1, t = y1, r = x2, b = y2;
  pen.FilledBox(l, t, r, b, fill);
  pen.FilledBox(l, t, r, t + 15, kBlue);
  if (style == 0) {
    pen.FilledBox(l, t + 15, r, t + 30, kLightGrey);
    pen.Line(l, t + 15, r, t + 15, kDarkGrey);
    pen.Line(l, t + 16, r, t + 16, kWhite);
    pen.Line(l, t + 30, r, t + 30, kDarkGrey);
  } else if (style == 1) {
    pen.Line(l, t + 15, r, t + 15, kWhite);
  }
  pen.Box(l, t, r, b, kWhite);
  pen.Box(l + 1, t + 1, r - 1, b - 1, kDarkGrey);
  int32_t text_x = SaturateInt32(l + 5);
  DrawBigText(display, caption, text_x, SaturateInt32(t + 5), captionColor,
              captionReserved, captionShadow);
}

void DrawButton(platform::Display& display, int32_t x, int32_t y,
                int32_t pressed, const std::string& caption, int32_t outline) {
  Pen pen(display);
  const int64_t n = int64_t(caption.size());
  const int64_t left = x, top = y;
  const int64_t right = left + 8 * n + 52;
  const int64_t bottom = top + 23;
  const int32_t light = pressed == 0 ? kWhite : kDarkGrey;
  const int32_t dark = pressed == 0 ? kDarkGrey : kWhite;

  pen.FilledBox(left + 2, top + 2, right - 2, bottom - 2, kLightGrey);
  if (outline == 1) {
    pen.Box(left + 1, top + 1, right - 1, bottom - 1, kBlack);
    pen.Line(left + 1, top, right - 1, top, kBlack);
    pen.Line(left + 1, bottom, right - 1, bottom, kBlack);
    pen.Line(left, top + 1, left, bottom - 1, kBlack);
    pen.Line(right, top + 1, right, bottom - 1, kBlack);
  }
  pen.FilledBox(left + 2, top + 2, right - 2, top + 3, light);
  pen.FilledBox(left + 2, top + 2, left + 3, bottom - 2, light);
  pen.Line(left + 2, bottom - 2, right - 2, bottom - 2, dark);
  pen.Line(right - 2, bottom - 2, right - 2, top + 2, dark);
  pen.Line(right - 3, bottom - 3, right - 3, top + 3, dark);
  int32_t text_x = SaturateInt32(left + 26);
  DrawBigText(display, caption, text_x, SaturateInt32(top + 8), kBlack, 0, 0);
}

}  // namespace widgets
