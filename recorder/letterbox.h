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

// `frame` centred, pixel for pixel, in `width` x `height` (a canvas of the
// mode's own size): a larger frame is cropped to its middle, the rest of the
// canvas is the palette's darkest entry (as FitFrame).
void CentreFrame(const IndexedFrame& frame, int width, int height,
                 OwnedFrame& out);

// The size of a 4:3 recording of a mode `mode_width` pixels wide: the
// window's default size (twice as wide, 4:3), with even sides.
void FourThreeSize(int mode_width, int& width, int& height);

// `frame` through its palette as 0xAARRGGBB, scaled to `width` x `height`
// by the window's sharp rule (imaging's ScaleSharp).
std::vector<uint32_t> SharpPicture(const IndexedFrame& frame, int width,
                                   int height);

// `frame` at 4:3 (SharpPicture) in colour indices of its own palette: each
// pixel the nearest palette entry, so its exact colours stay exact.
void SharpFrame(const IndexedFrame& frame, int width, int height,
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
