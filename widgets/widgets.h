// The drawing procedures both programs share. They draw only through the
// display's operations and keep no state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace widgets {

// 8x8 bitmap letters, transparent: glyph columns 7..1 at x + 1 .. x + 7,
// rows y .. y + 7, with a colour-0 shadow 2 right and 2 down when `shadow`
// is non-zero. Codes 0-127 come from the ROM glyph table, 128-255 from the
// upper half of the 8x8 code page 437 set. `reserved` has no effect. `x`
// advances by 8 per character (saturating at the ends of the 32-bit range).
// The text is annotated through the display in cells of 8 x 8 from (x, y),
// so a window's title and a button's text are kept where they are drawn.
void DrawBigText(platform::Display& display, const std::string& text,
                 int32_t& x, int32_t y, int32_t color, int32_t reserved,
                 int32_t shadow);

// A framed window between the inclusive corners (x1, y1) and (x2, y2), in
// the order given: body in `fill`, a blue title bar 16 rows high from y1
// down, style 0 a grey band under it, style 1 a white line, any other style
// the bar alone; white outer and dark grey inner outline; the caption at
// (x1 + 5, y1 + 5), not limited to the frame.
void DrawWindow(platform::Display& display, int32_t fill, int32_t x1,
                int32_t y1, int32_t x2, int32_t y2, const std::string& caption,
                int32_t captionColor, int32_t captionReserved,
                int32_t captionShadow, int32_t style);

// A bevelled button at columns x .. x + 8n + 52 and rows y .. y + 23 for a
// caption of n characters; any non-zero `pressed` swaps the edge colours,
// only `outline` == 1 draws the black outline.
//
// All three draw what falls on the screen and nothing else: derived
// coordinates are computed wide, and characters whose cells lie wholly off
// the screen cost nothing.
void DrawButton(platform::Display& display, int32_t x, int32_t y,
                int32_t pressed, const std::string& caption, int32_t outline);

}  // namespace widgets
