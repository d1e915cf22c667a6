/*
 * Works out where a picture lands in an output area and resamples its pixels into it. PlanView or
 * SharpView yields a View: the target rectangle, the whole enlargement factors and whether the
 * last step blends. Scaler::Plan turns that into one tap per output column and row, and Scale
 * applies them, across first and then down. Plan has to run before Scale or OutputSpan, which read
 * the stored taps. ScaleSharp runs Plan and Scale in one call, with a view that fills its output.
 */
#include "imaging/scaling.h"

#include <algorithm>
#include <cmath>

#include "imaging/geometry.h"

namespace imaging {

namespace {

// C++ division truncates towards zero; this rounds down, so -1 / 4 gives -1, not 0, and the
// remainder taken from it is never negative for a positive divisor.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// `q` weighing w/256 against `p`, per channel.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {
  if (w == 0 || p == q) return p;
  // Red and blue share one word: a channel's weighted sum is at most 255 * 256 = 0xFF00, so blue
  // cannot carry into red.
  uint32_t rb = (p & 0xFF00FFu) * (256 - w) + (q & 0xFF00FFu) * w;
  uint32_t g = (p & 0x00FF00u) * (256 - w) + (q & 0x00FF00u) * w;
  return 0xFF000000u | ((rb >> 8) & 0xFF00FFu) | ((g >> 8) & 0x00FF00u);
}

// The whole multiples (kx, ky) of a mode that fit `width` x `height`
// nearest to 4:3; among those about as near, the largest.
bool IntegerFactors(int width, int height, int mode_w, int mode_h, int& kx,
                    int& ky) {
  int mx = width / mode_w, my = height / mode_h;
  if (mx < 1 || my < 1) return false;
  auto error = [&](int x, int y) {
    return std::abs(std::log(double(x) * mode_w * 3 / (double(y) * mode_h * 4)));
  };
  double best = 1e9;
  for (int y = 1; y <= my; ++y)
    for (int x = 1; x <= mx; ++x) best = std::min(best, error(x, y));
  // Shapes within a factor of 1.2 of 4:3 count as equally good, so size decides. For 320x200 in
  // 640x480, 1x1 and 2x2 are both off by exactly 1.2 and 2x2 wins; the 1e-9 absorbs rounding.
  const double enough = std::max(best, std::log(1.2)) + 1e-9;
  int64_t area = -1;
  for (int y = 1; y <= my; ++y)
    for (int x = 1; x <= mx; ++x)
      if (error(x, y) <= enough && int64_t(x) * y > area) {
        area = int64_t(x) * y;
        kx = x;
        ky = y;
      }
  return true;
}

}  // namespace

std::optional<Scaling> ParseScaling(std::string_view name) {
  if (name == "sharp") return Scaling::kSharp;
  if (name == "nearest") return Scaling::kNearest;
  if (name == "integer") return Scaling::kInteger;
  return std::nullopt;
}

int SharpFactor(int src, int out) {
  if (src <= 0 || out <= src) return 1;
  // Rounds up: 320 to 1067 gives 1386 / 320 = 4.
  return int((int64_t(out) + src - 1) / src);
}

View SharpView(int width, int height, int mode_w, int mode_h) {
  mode_w = std::max(1, mode_w);
  mode_h = std::max(1, mode_h);
  View v;
  v.out = PictureRect(width, height);
  v.fx = SharpFactor(mode_w, v.out.w);
  v.fy = SharpFactor(mode_h, v.out.h);
  // When the whole factors hit the target size exactly, no blending is needed.
  v.linear = v.out.w != v.fx * mode_w || v.out.h != v.fy * mode_h;
  return v;
}

View PlanView(Scaling scaling, int width, int height, int mode_w,
              int mode_h) {
  if (scaling == Scaling::kSharp)
    return SharpView(width, height, mode_w, mode_h);
  View v;
  mode_w = std::max(1, mode_w);
  mode_h = std::max(1, mode_h);
  int kx = 1, ky = 1;
  if (scaling == Scaling::kInteger &&
      IntegerFactors(width, height, mode_w, mode_h, kx, ky)) {
    v.out = {(width - kx * mode_w) / 2, (height - ky * mode_h) / 2,
             kx * mode_w, ky * mode_h};
    v.fx = kx;
    v.fy = ky;
    return v;
  }
  v.out = PictureRect(width, height);  // nearest, or too small for integer
  return v;
}

std::vector<Tap> AxisTaps(int src, int out, int factor, bool linear) {
  std::vector<Tap> taps(size_t(std::max(0, out)));
  if (src <= 0 || out <= 0) return taps;
  factor = std::max(1, factor);
  const int64_t p = int64_t(src) * factor;  // the enlarged axis
  for (int i = 0; i < out; ++i) {
    Tap& t = taps[size_t(i)];
    if (!linear) {
      // Takes the source pixel under the output pixel's centre: 2 pixels to 3 give 0, 1, 1. The
      // factor would not change this.
      t.a = t.b = int((2 * int64_t(i) + 1) * src / (2 * int64_t(out)));
      continue;
    }
    // The centre of output pixel i on the enlarged axis, less half a texel.
    int64_t num = (2 * int64_t(i) + 1) * p - out, den = 2 * int64_t(out);
    int64_t j = FloorDiv(num, den);
    // The fraction past j, rounded to 256ths. With src 2, factor 2, out 3, pixel 1 has num 9 and
    // den 6: j = 1, w = 128, so texels 1 and 2 blend source pixels 0 and 1 equally.
    int64_t w = ((num - j * den) * 256 + den / 2) / den;
    // Rounding can reach a full 256, which is the next texel with no blend.
    if (w == 256) ++j, w = 0;
    int64_t j0 = std::clamp<int64_t>(j, 0, p - 1);
    int64_t j1 = std::clamp<int64_t>(j + 1, 0, p - 1);
    t.a = int(j0 / factor);
    t.b = int(j1 / factor);
    t.wb = t.a == t.b ? 0 : int(w);
    // Keeps OutputSpan from counting a source pixel that adds nothing.
    if (t.wb == 0) t.b = t.a;
  }
  return taps;
}

void Scaler::Plan(const View& view, int sw, int sh) {
  view_ = view;
  sw_ = sw;
  sh_ = sh;
  xt_ = AxisTaps(sw, view.out.w, view.fx, view.linear);
  yt_ = AxisTaps(sh, view.out.h, view.fy, view.linear);
}

void Scaler::OutputSpan(bool rows, int s0, int s1, int& o0, int& o1) const {
  const std::vector<Tap>& taps = rows ? yt_ : xt_;
  o0 = o1 = 0;
  bool found = false;
  for (size_t i = 0; i < taps.size(); ++i) {
    const Tap& t = taps[i];
    if ((t.a >= s0 && t.a < s1) || (t.b >= s0 && t.b < s1)) {
      if (!found) o0 = int(i);
      found = true;
      o1 = int(i) + 1;
    }
  }
}

void Scaler::Scale(const uint32_t* src, uint32_t* dst, int pitch, int row0,
                   int row1, int col0, int col1) {
  row0 = std::max(row0, 0);
  row1 = std::min(row1, int(yt_.size()));
  col0 = std::max(col0, 0);
  col1 = std::min(col1, int(xt_.size()));
  if (row0 >= row1 || col0 >= col1 || sw_ <= 0 || sh_ <= 0) return;
  row_a_.resize(xt_.size());
  row_b_.resize(xt_.size());
  // Starts empty on each call, since the source pixels and the column range may differ from the
  // last one.
  int have_a = -1, have_b = -1;  // the source rows row_a_, row_b_ hold
  auto across = [&](int sy, std::vector<uint32_t>& row) {
    const uint32_t* s = src + size_t(sy) * sw_;
    for (int x = col0; x < col1; ++x) {
      const Tap& t = xt_[size_t(x)];
      row[size_t(x)] = Mix(s[t.a], s[t.b], uint32_t(t.wb));
    }
  };
  for (int y = row0; y < row1; ++y) {
    const Tap& t = yt_[size_t(y)];
    if (have_a != t.a) {
      // Going down, the lower row of one blend often becomes the upper row of the next, so it is
      // swapped in rather than computed again.
      if (have_b == t.a) {
        row_a_.swap(row_b_);
        std::swap(have_a, have_b);
      } else {
        across(t.a, row_a_);
        have_a = t.a;
      }
    }
    if (t.wb && have_b != t.b) {
      across(t.b, row_b_);
      have_b = t.b;
    }
    // `dst` is the whole output, not just the view, hence the offset by the view's corner.
    uint32_t* d = dst + size_t(view_.out.y + y) * pitch + view_.out.x;
    if (!t.wb) {
      std::copy(row_a_.begin() + col0, row_a_.begin() + col1, d + col0);
      continue;
    }
    for (int x = col0; x < col1; ++x)
      d[x] = Mix(row_a_[size_t(x)], row_b_[size_t(x)], uint32_t(t.wb));
  }
}

std::vector<uint32_t> ScaleSharp(const std::vector<uint32_t>& argb, int sw,
                                 int sh, int out_w, int out_h) {
  std::vector<uint32_t> out(size_t(std::max(0, out_w)) * std::max(0, out_h));
  if (sw <= 0 || sh <= 0 || out.empty()) return out;
  View v;
  v.out = {0, 0, out_w, out_h};
  v.fx = SharpFactor(sw, out_w);
  v.fy = SharpFactor(sh, out_h);
  v.linear = out_w != v.fx * sw || out_h != v.fy * sh;
  Scaler scaler;
  scaler.Plan(v, sw, sh);
  scaler.Scale(argb.data(), out.data(), out_w, 0, out_h, 0, out_w);
  return out;
}

}  // namespace imaging
