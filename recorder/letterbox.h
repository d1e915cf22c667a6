// Fitting a 4:3 picture into a recording's canvas when its frames change
// size. Pure functions, no library. (The window has its own rule,
// platform/hosts/frame_view.h: for square pixels the same rectangles.)
#pragma once

#include <cstdint>
#include <vector>

#include "recorder/recorder.h"

namespace recorder {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest rectangle, centred in an area of `width` x `height` pixels
// each `pixel_aspect` wide for 1 high, that is shown at 4:3. Square pixels
// (a window) give the plain 4:3 letterbox; an area that is itself shown at
// 4:3 is filled whole.
Rect Letterbox(int width, int height, double pixel_aspect = 1.0);

// The sample aspect ratio that shows `width` x `height` pixels at 4:3, as a
// reduced fraction num/den.
void SampleAspect(int width, int height, int& num, int& den);

// An owned copy of a frame.
struct OwnedFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<Rgb> palette;

  IndexedFrame View() const { return {width, height, pixels, palette}; }
  void Assign(const IndexedFrame& f);
  bool Same(const IndexedFrame& f) const;  // same size, pixels and palette
};

// `frame` fitted into `width` x `height` (a canvas shown at 4:3):
// nearest-neighbour into its Letterbox, the rest the palette's darkest
// entry (black is appended when the palette lacks it and has room).
void FitFrame(const IndexedFrame& frame, int width, int height,
              OwnedFrame& out);

// Times as a recording takes them: the first one seen starts it; later ones
// never go back (NaN counts as no change) and stop kMaxSeconds after the
// start, so a wait of 1E30 seconds ends the recording instead of hanging it.
class Timeline {
 public:
  static constexpr double kMaxSeconds = 24 * 3600.0;
  double At(double t);
  double last() const { return last_; }

 private:
  bool started_ = false;
  double first_ = 0, last_ = 0;
};

// Checks a frame's shape; throws RecorderError naming the fault.
void CheckFrame(const IndexedFrame& frame);
// Checks that every index falls into the palette (a scan of the pixels).
void CheckIndices(const IndexedFrame& frame);

}  // namespace recorder
