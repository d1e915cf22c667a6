// The monitor's picture as a window shows it: 32-bit pixels with the mouse
// pointer on top (where it goes in the window: imaging/geometry.h). No
// window library here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace hosts {

// 0xAARRGGBB for each pixel of `image` through its palette, with the mouse
// pointer drawn on top when `pointer`: an arrow with its tip at (px, py) in
// graphics modes, the character cell under (px, py) inverted in text mode.
void Compose(const platform::Image& image, const platform::ModeInfo& mode,
             bool pointer, int px, int py, std::vector<uint32_t>& out);

// The same pointer drawn into `image`'s colour indices, for a recording:
// the arrow's white and black are palette entries of those colours (added
// to the palette when it lacks them and has room, else the nearest).
void DrawPointer(platform::Image& image, const platform::ModeInfo& mode,
                 int px, int py);

}  // namespace hosts
