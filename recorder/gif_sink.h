// Animated GIF files through giflib, as GifPlan decides them: native
// resolution, the exact colour indices shown (or 4:3, see Scale), looping
// for ever.
#pragma once

#include <cstdio>
#include <filesystem>

#include "recorder/gif_plan.h"
#include "recorder/recorder.h"

struct GifFileType;

namespace recorder {

class GifSink : public FrameSink, private GifWriter {
 public:
  // Creates `file` at once; throws RecorderError when it cannot.
  GifSink(const std::filesystem::path& file, double hold_seconds,
          Scale scale = Scale::kNative);
  ~GifSink() override;
  void Frame(const IndexedFrame& frame, double t) override;
  void Finish(double t_end) override;

  static constexpr int64_t kMinDelayCs = GifPlan::kMinDelayCs;

 private:
  void Screen(int width, int height, const std::vector<Rgb>& colours) override;
  void Image(const PlannedGifImage& image) override;
  void End() override;
  [[noreturn]] void Fail(const char* what);
  void Close();

  std::filesystem::path file_;
  std::FILE* out_ = nullptr;
  GifFileType* gif_ = nullptr;
  bool finished_ = false;
  GifPlan plan_;
};

}  // namespace recorder
