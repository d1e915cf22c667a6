/*
 * Holds what the recorders share: owned copies of frames, ways to bring a frame to another size, a
 * clock that never runs back, and checks on frames. FitFrame and CentreFrame copy palette indices
 * onto a dark canvas, while SharpFrame scales in true colour and then maps each result back to the
 * frame's palette. They index pixels and palette directly and so rely on frames that pass
 * CheckFrame, above all on a palette that is not empty.
 */
#include "recorder/letterbox.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "imaging/geometry.h"
#include "imaging/scaling.h"

namespace recorder {

void OwnedFrame::Assign(const IndexedFrame& f) {
  width = f.width;
  height = f.height;
  pixels.assign(f.pixels.begin(), f.pixels.end());
  palette.assign(f.palette.begin(), f.palette.end());
}

// Palettes count too: the same picture through a reordered palette is a different frame.
bool OwnedFrame::Same(const IndexedFrame& f) const {
  return f.width == width && f.height == height &&
         std::equal(palette.begin(), palette.end(), f.palette.begin(),
                    f.palette.end()) &&
         std::equal(pixels.begin(), pixels.end(), f.pixels.begin(),
                    f.pixels.end());
}

namespace {

// Starts `out` as a `width` x `height` canvas of `frame`'s palette filled
// with its darkest entry (black appended when missing and there is room).
void DarkCanvas(const IndexedFrame& frame, int width, int height,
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
  // Black goes at the end, so the frame's own indices keep their meaning. A full palette of 256
  // has no room, and its darkest entry serves.
  if (!(out.palette[size_t(dark)] == Rgb{}) && out.palette.size() < 256) {
    dark = int(out.palette.size());
    out.palette.push_back(Rgb{});
  }
  out.pixels.assign(size_t(width) * size_t(height), uint8_t(dark));
}

}  // namespace

void FitFrame(const IndexedFrame& frame, int width, int height,
              OwnedFrame& out) {
  DarkCanvas(frame, width, height, out);
  // Both the frame and the canvas are shown at 4:3.
  int num, den;
  imaging::SampleAspect(width, height, num, den);
  imaging::Rect r = imaging::Letterbox(width, height, double(num) / den);
  for (int y = 0; y < r.h; ++y) {
    // Rounding down keeps the source row in range: 200 rows over 480 end with 479 * 200 / 480 =
    // 199. Columns work the same way.
    int sy = int(int64_t(y) * frame.height / r.h);
    const uint8_t* src = frame.pixels.data() + size_t(sy) * size_t(frame.width);
    uint8_t* dst = out.pixels.data() + size_t(r.y + y) * size_t(width) + r.x;
    for (int x = 0; x < r.w; ++x)
      dst[x] = src[int64_t(x) * frame.width / r.w];
  }
}

void CentreFrame(const IndexedFrame& frame, int width, int height,
                 OwnedFrame& out) {
  DarkCanvas(frame, width, height, out);
  // Each axis is centred or cropped by itself: 320x200 on 640x350 lands at (160, 75), while a
  // width of 640 on 320 loses 160 columns at each side.
  const int w = std::min(width, frame.width), h = std::min(height, frame.height);
  const int sx = (frame.width - w) / 2, sy = (frame.height - h) / 2;
  const int dx = (width - w) / 2, dy = (height - h) / 2;
  for (int y = 0; y < h; ++y)
    std::copy_n(frame.pixels.data() + size_t(sy + y) * size_t(frame.width) + sx,
                w, out.pixels.data() + size_t(dy + y) * size_t(width) + dx);
}

void FourThreeSize(int mode_width, int& width, int& height) {
  imaging::DefaultWindowSize(mode_width, 0, 0, width, height);
  // 4:3 with both sides even: 8k x 6k.
  const int k = std::max(1, std::min(width / 8, height / 6));
  width = 8 * k;
  height = 6 * k;
}

std::vector<uint32_t> SharpPicture(const IndexedFrame& frame, int width,
                                   int height) {
  uint32_t lut[256] = {};
  for (size_t i = 0; i < frame.palette.size() && i < 256; ++i)
    lut[i] = imaging::Argb(frame.palette[i]);
  std::vector<uint32_t> argb(frame.pixels.size());
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = lut[frame.pixels[i]];
  return imaging::ScaleSharp(argb, frame.width, frame.height, width, height);
}

void SharpFrame(const IndexedFrame& frame, int width, int height,
                OwnedFrame& out) {
  std::vector<uint32_t> argb = SharpPicture(frame, width, height);
  out.width = width;
  out.height = height;
  out.palette.assign(frame.palette.begin(), frame.palette.end());
  out.pixels.resize(argb.size());
  // Remembers the answer for each distinct colour, so the palette is searched once per colour and
  // not once per pixel.
  std::unordered_map<uint32_t, uint8_t> nearest;
  for (size_t i = 0; i < argb.size(); ++i) {
    auto [at, fresh] = nearest.try_emplace(argb[i], uint8_t(0));
    if (fresh) {
      const int r = int(argb[i] >> 16 & 0xFF), g = int(argb[i] >> 8 & 0xFF),
                b = int(argb[i] & 0xFF);
      int best = -1;
      for (size_t p = 0; p < out.palette.size(); ++p) {
        const Rgb& c = out.palette[p];
        const int d = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) +
                      (c.b - b) * (c.b - b);
        // Squared RGB distance; a tie goes to the lower index, so of two equal palette entries the
        // first is used, whatever index the frame had.
        if (best < 0 || d < best) {
          best = d;
          at->second = uint8_t(p);
        }
      }
    }
    out.pixels[i] = at->second;
  }
}

double Timeline::At(double t) {
  if (!started_) {
    started_ = true;
    first_ = last_ = std::isfinite(t) ? t : 0.0;
    return last_;
  }
  // An earlier time, or NaN, fails the test and repeats last_: 1, 3, 2 come out as 1, 3, 3 while
  // under the limit.
  if (t > last_) last_ = std::min(t, first_ + kMaxSeconds);
  return last_;
}

// Here, not with the factory: the video writer, a library of its own, uses
// it without the other sinks.
void RemoveUnfinished(const std::filesystem::path& file) noexcept {
  std::error_code ec;
  // Only a regular file goes, so a device given as output stays. The error_code forms report file
  // system errors without throwing, which noexcept needs.
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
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
  // With 256 entries every byte is a valid index, so the scan is skipped. For 16 entries, 15
  // passes and 16 throws.
  if (f.palette.size() >= 256) return;
  uint8_t top = 0;
  for (uint8_t p : f.pixels) top = std::max(top, p);
  if (top >= f.palette.size())
    throw RecorderError("recorder: colour index " + std::to_string(top) +
                        " is outside a palette of " +
                        std::to_string(f.palette.size()) + " entries");
}

}  // namespace recorder
