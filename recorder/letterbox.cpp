#include "recorder/letterbox.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace recorder {

Rect Letterbox(int width, int height, double pixel_aspect) {
  if (width <= 0 || height <= 0 || !(pixel_aspect > 0)) return {};
  Rect r;
  double shown_w = width * pixel_aspect;  // in units of a pixel's height
  if (shown_w * 3 > height * 4.0 + 1e-6) {  // wider than 4:3
    r.h = height;
    r.w = int(std::floor(height * 4.0 / (3.0 * pixel_aspect) + 1e-6));
  } else {
    r.w = width;
    r.h = int(std::floor(shown_w * 3.0 / 4.0 + 1e-6));
  }
  r.w = std::clamp(r.w, 1, width);
  r.h = std::clamp(r.h, 1, height);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

void SampleAspect(int width, int height, int& num, int& den) {
  int64_t n = int64_t(4) * std::max(1, height);
  int64_t d = int64_t(3) * std::max(1, width);
  int64_t g = std::gcd(n, d);
  num = int(n / g);
  den = int(d / g);
}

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
  SampleAspect(width, height, num, den);
  Rect r = Letterbox(width, height, double(num) / den);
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
