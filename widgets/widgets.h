// The drawing procedures both programs share. They draw only through the
// display's operations and keep no state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace widgets {

// 8x8 bitmap letters from the ROM glyph table; `x` advances by 8 per
// character (computed wide, never overflowing).
void DrawBigText(platform::Display& display, const std::string& text,
                 int32_t& x, int32_t y, int32_t color, int32_t reserved,
                 int32_t shadow);

void DrawWindow(platform::Display& display, int32_t fill, int32_t x1,
                int32_t y1, int32_t x2, int32_t y2, const std::string& caption,
                int32_t captionColor, int32_t captionReserved,
                int32_t captionShadow, int32_t style);

void DrawButton(platform::Display& display, int32_t x, int32_t y,
                int32_t pressed, const std::string& caption, int32_t outline);

}  // namespace widgets
