// Animated GIF at the frames' native resolution (or at 4:3, see Scale):
// each distinct screen once,
// with its delay from rounded timestamps, changed regions only, a local
// colour table where the palette differs from the first frame's, looping for
// ever. Keeps two frames, whatever the show's length.
#pragma once

#include <cstdio>
#include <filesystem>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"

struct GifFileType;

namespace recorder {

class GifSink : public FrameSink {
 public:
  // Creates `file` at once; throws RecorderError when it cannot.
  GifSink(const std::filesystem::path& file, double hold_seconds,
          Scale scale = Scale::kNative);
  ~GifSink() override;
  void Frame(const IndexedFrame& frame, double t) override;
  void Finish(double t_end) override;

  // A screen that would last less than this many centiseconds is replaced by
  // the next one (viewers show shorter delays as a tenth of a second).
  static constexpr int64_t kMinDelayCs = 2;

 private:
  void Start(const IndexedFrame& f);
  void WritePending(int64_t delay_cs);
  void WriteImage(int left, int top, int w, int h, int delay_cs);
  void Fail(const char* what);
  void Close();

  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  GifFileType* gif_ = nullptr;
  int64_t hold_cs_ = 0;
  bool four_three_ = false;
  bool started_ = false;
  bool finished_ = false;
  Timeline time_;
  std::vector<Rgb> global_;
  OwnedFrame written_;  // the picture as the file shows it so far
  OwnedFrame pending_;  // the screen not yet written
  int64_t pending_cs_ = 0;
  OwnedFrame fitted_;
  IndexedFrame fitted_view_;
};

}  // namespace recorder
