// Fitting a 4:3 picture into a recording's canvas when its frames change
// size (through imaging's letterbox, the window's own), and the frames and
// times a sink keeps. Pure functions, no library.
#pragma once

#include <cstdint>
#include <vector>

#include "recorder/recorder.h"

namespace recorder {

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
