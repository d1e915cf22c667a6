// How the picture is scaled into a window: where it goes, by which whole
// factors it is first enlarged, and the filter taps that bring it to its
// final size. Pure: shared by the window's software and GPU paths, the
// page's canvas and 4:3 screenshots. No window library here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "imaging/image.h"

namespace imaging {

enum class Scaling {
  kSharp,    // enlarge by whole factors, then shrink linearly to exactly 4:3
  kNearest,  // each output pixel takes the nearest mode pixel, 4:3
  kInteger,  // whole multiples only, nearest 4:3, a border around
};

std::optional<Scaling> ParseScaling(std::string_view name);

struct View {
  Rect out;         // where the picture is drawn in the output
  int fx = 1, fy = 1;  // whole enlargement before the final filter
  bool linear = false;  // the final step filters linearly
};

// The whole factor a sharp view enlarges an axis of `src` pixels by before
// filtering it to `out`: the multiple at or above the scale, so the filter
// only shrinks and a 1-pixel stroke keeps its full colour (at every scale
// of 2 or more; below, where the phase allows, as at 1.5 and near 2). 1
// when `out` is no larger than `src`.
int SharpFactor(int src, int out);

// The view of a `mode_w` x `mode_h` picture in an output of `width` x
// `height` pixels.
View PlanView(Scaling scaling, int width, int height, int mode_w, int mode_h);
// PlanView's kSharp alone (what the page draws with, without the other
// plans' code).
View SharpView(int width, int height, int mode_w, int mode_h);

// One output pixel along an axis: source pixels `a` and `b`, `b` weighing
// `wb`/256 (a weighs the rest).
struct Tap {
  int a = 0, b = 0;
  int wb = 0;
};

// The taps of the `out` output pixels of an axis of `src` source pixels,
// enlarged by `factor` first (nearest), then to `out` (linear when
// `linear`, else nearest).
std::vector<Tap> AxisTaps(int src, int out, int factor, bool linear);

// Scales `src` (`sw` x `sh` 0xAARRGGBB pixels) into `dst` (`pitch` pixels
// a row) as `view` says, writing only output rows [`row0`, `row1`) and
// columns [`col0`, `col1`) of the view (view coordinates, clipped).
class Scaler {
 public:
  void Plan(const View& view, int sw, int sh);
  const View& view() const { return view_; }
  // The output rows or columns of the view a source range [s0, s1) reaches.
  void OutputSpan(bool rows, int s0, int s1, int& o0, int& o1) const;
  void Scale(const uint32_t* src, uint32_t* dst, int pitch, int row0,
             int row1, int col0, int col1);

 private:
  View view_;
  int sw_ = 0, sh_ = 0;
  std::vector<Tap> xt_, yt_;
  std::vector<uint32_t> row_a_, row_b_;
};

// The picture of `argb` (`sw` x `sh`) scaled sharp to `out_w` x `out_h`,
// as 0xAARRGGBB.
std::vector<uint32_t> ScaleSharp(const std::vector<uint32_t>& argb, int sw,
                                 int sh, int out_w, int out_h);

}  // namespace imaging
