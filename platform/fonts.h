// Code page 437 character tables. Glyph rows top first, bit 7 the leftmost
// pixel. The tables are generated at build time from platform/data/.
#pragma once

#include <cstdint>

namespace platform::fonts {

extern const uint8_t kRom8x8[128 * 8];     // ROM table at F000:FA6E, codes 0-127
extern const uint8_t kVga8x8[256 * 8];     // 8-line cells
extern const uint8_t kVga8x14[256 * 14];   // 350-line modes
extern const uint8_t kVga8x16[256 * 16];   // text mode, 400- and 480-line modes

}  // namespace platform::fonts
