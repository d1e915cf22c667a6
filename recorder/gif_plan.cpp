/*
 * Holds each new screen back until a different one arrives, because only then is its delay known.
 * Frame brings the picture to the size settled by the first frame, compares it with pending_ and,
 * when due, has WritePending send pending_ to the writer; Finish sends the last one with the hold
 * added. written_ mirrors what the images so far add up to, so only differences need writing.
 */
#include "recorder/gif_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/image.h"

namespace recorder {

namespace {

int64_t Centiseconds(double t) { return std::llround(t * 100.0); }

// `palette` padded with black to a power of two entries, two at least.
void Padded(const std::vector<Rgb>& palette, std::vector<Rgb>& out) {
  size_t size = 2;
  while (size < palette.size()) size *= 2;
  out.assign(size, Rgb{});
  std::copy(palette.begin(), palette.end(), out.begin());
}

}  // namespace

GifPlan::GifPlan(GifWriter& writer, double hold_seconds, Scale scale)
    : writer_(writer),
      hold_cs_(Centiseconds(std::max(0.0, hold_seconds))),
      four_three_(scale == Scale::kFourThree) {}

void GifPlan::Start(const IndexedFrame& f) {
  started_ = true;
  global_.assign(f.palette.begin(), f.palette.end());
  written_.width = f.width;
  written_.height = f.height;
  Padded(global_, table_);
  writer_.Screen(f.width, f.height, table_);
}

void GifPlan::Frame(const IndexedFrame& in, double t) {
  CheckFrame(in);
  t = time_.At(t);
  const IndexedFrame* f = &in;
  if (four_three_) {
    // Checked before scaling, since SharpFrame turns each pixel into the nearest palette entry and
    // a bad index would come out valid.
    CheckIndices(in);
    int w = written_.width, h = written_.height;
    if (!started_) FourThreeSize(in.width, w, h);
    SharpFrame(in, w, h, fitted_);
    fitted_view_ = fitted_.View();
    f = &fitted_view_;
  } else if (started_ &&
             (in.width != written_.width || in.height != written_.height)) {
    CentreFrame(in, written_.width, written_.height, fitted_);
    fitted_view_ = fitted_.View();
    f = &fitted_view_;
  }
  int64_t cs = Centiseconds(t);
  if (!started_) {
    CheckIndices(*f);
    Start(*f);
    pending_.Assign(*f);
    pending_cs_ = cs;
    return;
  }
  if (pending_.Same(*f)) return;
  CheckIndices(*f);
  // A screen begun at 10 and followed at 11 is dropped, and its successor keeps 10 as its start,
  // so no time is lost. Delays are differences of rounded times, so rounding does not add up:
  // screens every 1/30 s get 3, 4, 3.
  if (cs - pending_cs_ >= kMinDelayCs) {
    WritePending(cs - pending_cs_);
    pending_cs_ = cs;
  }
  pending_.Assign(*f);
}

void GifPlan::WritePending(int64_t delay_cs) {
  const int w = pending_.width, h = pending_.height;
  int x0 = 0, y0 = 0, x1 = w, y1 = h;  // the region to write, [x0, x1)
  // With another palette the same indices can mean other colours, so the whole screen is written.
  if (!written_.pixels.empty() && written_.palette == pending_.palette) {
    imaging::Rect r = imaging::ChangedRect(written_.pixels.data(),
                                           pending_.pixels.data(), w, h);
    // Reached when a screen was replaced too soon by the one already written; its time still needs
    // an image to carry it.
    if (r.empty()) r = {0, 0, 1, 1};  // unchanged
    x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  }
  written_.palette = pending_.palette;
  if (written_.pixels.empty()) {
    written_.pixels = pending_.pixels;
  } else {
    for (int y = y0; y < y1; ++y)
      std::memcpy(written_.pixels.data() + size_t(y) * w + x0,
                  pending_.pixels.data() + size_t(y) * w + x0, size_t(x1 - x0));
  }
  // A delay field holds at most 65535; a longer screen repeats one pixel,
  // in pieces none of which is shorter than kMinDelayCs.
  auto piece = [](int64_t left) {
    constexpr int64_t kMaxDelayCs = 65535;
    if (left <= kMaxDelayCs) return left;
    // For 65536, a full piece would leave 1, so 65533 goes first and 3 follows.
    return left - kMaxDelayCs < kMinDelayCs ? kMaxDelayCs - kMinDelayCs : kMaxDelayCs;
  };
  int64_t first = piece(delay_cs);
  WriteImage(x0, y0, x1 - x0, y1 - y0, first);
  for (delay_cs -= first; delay_cs > 0; delay_cs -= first) {
    first = piece(delay_cs);
    WriteImage(0, 0, 1, 1, first);
  }
}

void GifPlan::WriteImage(int left, int top, int w, int h, int64_t delay_cs) {
  PlannedGifImage image;
  image.left = left;
  image.top = top;
  image.width = w;
  image.height = h;
  image.delay_cs = int(delay_cs);
  if (written_.palette != global_) {
    Padded(written_.palette, table_);
    image.local = &table_;
  }
  // Points into written_, which the next WritePending changes, so a writer must use the pixels
  // during the call.
  image.pixels = written_.pixels.data() + size_t(top) * written_.width + left;
  image.stride = size_t(written_.width);
  writer_.Image(image);
}

void GifPlan::Finish(double t_end) {
  int64_t end_cs = std::max(Centiseconds(time_.At(t_end)), pending_cs_);
  WritePending(end_cs - pending_cs_ + hold_cs_);
  writer_.End();
}

}  // namespace recorder
