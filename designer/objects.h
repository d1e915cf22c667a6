// The objects the designer places and the records it writes for them: each
// is made from one description, so what is drawn is what is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/objects.h"

namespace designer {

// Fill light grey, a white caption without shadow, the white title line
// (style 1).
script::Window PlacedWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                            std::string_view caption);
// Raised, without the black outline (any outline but 1).
script::Button PlacedButton(int16_t x, int16_t y, std::string_view caption);

// BUTTON x y 0 caption 7: six lines.
std::string ButtonRecord(int16_t x, int16_t y, std::string_view caption);
// BOX 7 x1 y1 x2 y2 caption 15 0 0 1: eleven lines.
std::string BoxRecord(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      std::string_view caption);

}  // namespace designer
