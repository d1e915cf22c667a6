// What an animated GIF holds, decided from the frames (native, or at 4:3):
// each distinct screen once, with its delay from rounded timestamps, changed regions only, a
// local colour table where the palette differs from the first frame's,
// looping for ever. Pure: no file and no GIF library; a writer encodes what
// this decides (GifSink through giflib, the page through its own encoder),
// so every GIF of the project follows these rules. Keeps two frames,
// whatever the show's length.
#pragma once

#include <cstdint>
#include <vector>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"

namespace recorder {

// One image of the file: `width` x `height` pixels at (`left`, `top`) of
// the screen, `stride` bytes a row from `pixels`, shown for `delay_cs`
// centiseconds and then left as it is (no disposal, no transparency). Its
// colours are the global table, or `local` when not null.
struct PlannedGifImage {
  int left = 0, top = 0, width = 0, height = 0;
  int delay_cs = 0;
  const std::vector<Rgb>* local = nullptr;
  const uint8_t* pixels = nullptr;
  size_t stride = 0;
};

// Encodes a GIF as the plan gives it: the screen first, then each image,
// then the end. A colour table always has a power of two entries (2 to
// 256), padded with black. Failures are thrown (RecorderError).
class GifWriter {
 public:
  virtual ~GifWriter() = default;
  // The logical screen, its global colour table, looping for ever.
  virtual void Screen(int width, int height, const std::vector<Rgb>& colours) = 0;
  virtual void Image(const PlannedGifImage& image) = 0;
  virtual void End() = 0;
};

class GifPlan {
 public:
  // A screen that would last less than this many centiseconds is replaced
  // by the next one (viewers show shorter delays as a tenth of a second).
  static constexpr int64_t kMinDelayCs = 2;

  // `hold_seconds`: how long the last screen stays after the end; `scale`:
  // native (a frame of another size centred in the first's) or 4:3 (every
  // frame at FourThreeSize, the window's sharp picture in its palette).
  GifPlan(GifWriter& writer, double hold_seconds,
          Scale scale = Scale::kNative);

  // From `t` on the screen shows `frame` (see FrameSink::Frame). Throws
  // RecorderError for a frame that breaks the rules of frames.
  void Frame(const IndexedFrame& frame, double t);
  // The show ends at `t_end`: the last screen, held, and the end. Only
  // after a frame (started()).
  void Finish(double t_end);

  bool started() const { return started_; }
  double last_time() const { return time_.last(); }

 private:
  void Start(const IndexedFrame& f);
  void WritePending(int64_t delay_cs);
  void WriteImage(int left, int top, int w, int h, int64_t delay_cs);

  GifWriter& writer_;
  int64_t hold_cs_ = 0;
  bool four_three_ = false;
  bool started_ = false;
  Timeline time_;
  std::vector<Rgb> global_;
  std::vector<Rgb> table_;  // a colour table as written (padded)
  OwnedFrame written_;  // the picture as the file shows it so far
  OwnedFrame pending_;  // the screen not yet written
  int64_t pending_cs_ = 0;
  OwnedFrame fitted_;
  IndexedFrame fitted_view_;
};

}  // namespace recorder
