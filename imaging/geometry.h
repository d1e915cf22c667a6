// Where a 4:3 picture goes: in a window, a canvas of the page, a screenshot
// or a recording's frame, and a point of the output back to the picture's
// pixels. Pure arithmetic; every host and the recorder use these.
#pragma once

#include "imaging/image.h"

namespace imaging {

// The largest rectangle, centred in an area of `width` x `height` pixels
// each `pixel_aspect` wide for 1 high, that is shown at 4:3. Square pixels
// (a window) give the plain 4:3 letterbox; an area that is itself shown at
// 4:3 is filled whole.
Rect Letterbox(int width, int height, double pixel_aspect = 1.0);

// The picture's rectangle in a window of `width` x `height`: the 4:3
// letterbox, except that where a bar would be less than one pixel each
// side, the picture takes that axis whole, so no lone row or column of
// border is left.
Rect PictureRect(int width, int height);

// The sample aspect ratio that shows `width` x `height` pixels at 4:3, as a
// reduced fraction num/den.
void SampleAspect(int width, int height, int& num, int& den);

// The window a mode starts in: twice the mode's width, 4:3, shrunk (keeping
// 4:3) to fit `usable_width` x `usable_height` (0: no limit known).
void DefaultWindowSize(int mode_width, int usable_width, int usable_height,
                       int& width, int& height);

// A point of the output (pixels, fractions allowed) as a pixel of a mode
// `mode_width` x `mode_height` shown in `view`; clamped to the screen.
void OutputToMode(const Rect& view, int mode_width, int mode_height,
                  double px, double py, int& x, int& y);

}  // namespace imaging
