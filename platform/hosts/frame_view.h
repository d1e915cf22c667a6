// How a monitor picture meets a window: the 4:3 picture area inside the
// window, window points back to the mode's pixels, and the picture as
// 32-bit pixels with the mouse pointer on top. No window library here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace platform::hosts {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in an output of `width` x `height`
// pixels (black bars fill the rest).
Rect Letterbox(int width, int height);

// A point of the output (pixels, fractions allowed) as a pixel of a mode
// `mode_width` x `mode_height` shown in `view`; clamped to the screen.
void OutputToMode(const Rect& view, int mode_width, int mode_height,
                  double px, double py, int& x, int& y);

// The window a mode starts in: twice the mode's width, 4:3, shrunk (keeping
// 4:3) to fit `usable_width` x `usable_height` (0: no limit known).
void DefaultWindowSize(int mode_width, int usable_width, int usable_height,
                       int& width, int& height);

// 0xAARRGGBB for each pixel of `image` through its palette, with the mouse
// pointer drawn on top when `pointer`: an arrow with its tip at (px, py) in
// graphics modes, the character cell under (px, py) inverted in text mode.
void Compose(const Image& image, const ModeInfo& mode, bool pointer, int px,
             int py, std::vector<uint32_t>& out);

}  // namespace platform::hosts
