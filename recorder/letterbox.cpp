#include "recorder/letterbox.h"

#include <algorithm>
#include <cmath>

#include "imaging/geometry.h"

namespace recorder {

void OwnedFrame::Assign(const IndexedFrame& f) {
  width = f.width;
  height = f.height;
  pixels.assign(f.pixels.begin(), f.pixels.end());
  palette.assign(f.palette.begin(), f.palette.end());
}

bool OwnedFrame::Same(const IndexedFrame& f) const {
  return f.width == width && f.height == height &&
         std::equal(palette.begin(), palette.end(), f.palette.begin(),
                    f.palette.end()) &&
         std::equal(pixels.begin(), pixels.end(), f.pixels.begin(),
                    f.pixels.end());
}

void FitFrame(const IndexedFrame& frame, int width, int height,
              OwnedFrame& out) {
  out.width = width;
  out.height = height;
  out.palette.assign(frame.palette.begin(), frame.palette.end());
  int dark = 0;
  for (size_t i = 0; i < out.palette.size(); ++i) {
    const Rgb& c = out.palette[i];
    const Rgb& d = out.palette[size_t(dark)];
    if (c.r + c.g + c.b < d.r + d.g + d.b) dark = int(i);
  }
  if (!(out.palette[size_t(dark)] == Rgb{}) && out.palette.size() < 256) {
    dark = int(out.palette.size());
    out.palette.push_back(Rgb{});
  }
  out.pixels.assign(size_t(width) * size_t(height), uint8_t(dark));
  // Both the frame and the canvas are shown at 4:3.
  int num, den;
  imaging::SampleAspect(width, height, num, den);
  imaging::Rect r = imaging::Letterbox(width, height, double(num) / den);
  for (int y = 0; y < r.h; ++y) {
    int sy = int(int64_t(y) * frame.height / r.h);
    const uint8_t* src = frame.pixels.data() + size_t(sy) * size_t(frame.width);
    uint8_t* dst = out.pixels.data() + size_t(r.y + y) * size_t(width) + r.x;
    for (int x = 0; x < r.w; ++x)
      dst[x] = src[int64_t(x) * frame.width / r.w];
  }
}

double Timeline::At(double t) {
  if (!started_) {
    started_ = true;
    first_ = last_ = std::isfinite(t) ? t : 0.0;
    return last_;
  }
  if (t > last_) last_ = std::min(t, first_ + kMaxSeconds);
  return last_;
}

void CheckFrame(const IndexedFrame& f) {
  if (f.width <= 0 || f.height <= 0 || f.width > 16384 || f.height > 16384)
    throw RecorderError("recorder: a frame of " + std::to_string(f.width) +
                        "x" + std::to_string(f.height) + " pixels");
  if (f.pixels.size() != size_t(f.width) * size_t(f.height))
    throw RecorderError("recorder: a frame's pixels do not match its size");
  if (f.palette.empty() || f.palette.size() > 256)
    throw RecorderError("recorder: a frame's palette has " +
                        std::to_string(f.palette.size()) + " entries");
}

void CheckIndices(const IndexedFrame& f) {
  if (f.palette.size() >= 256) return;
  uint8_t top = 0;
  for (uint8_t p : f.pixels) top = std::max(top, p);
  if (top >= f.palette.size())
    throw RecorderError("recorder: colour index " + std::to_string(top) +
                        " is outside a palette of " +
                        std::to_string(f.palette.size()) + " entries");
}

}  // namespace recorder
