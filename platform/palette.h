// The DAC's 256 colours after a mode set of the 256-colour mode. Generated at
// build time from platform/data/.
#pragma once

#include <cstdint>

namespace platform::palette {

extern const uint8_t kDefaultDac256[256 * 3];  // R, G, B; 6-bit values

}  // namespace platform::palette
