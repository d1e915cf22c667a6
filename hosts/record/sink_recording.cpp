#include "hosts/record/sink_recording.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "recorder/progress.h"

namespace hosts {

namespace {

[[noreturn]] void Fail(const recorder::RecorderError& e) {
  throw platform::HostFailure(e.what(), platform::kExitFailure);
}

class SinkRecording final : public Recording {
 public:
  SinkRecording(std::unique_ptr<recorder::FrameSink> sink, bool from_show)
      : sink_(std::move(sink)), before_show_(from_show) {}

  void Frame(const platform::Image& image, double t) override;
  void WaitBegins(double t) override;
  void Beep(double t, double hz, double seconds) override;
  void Finish(double t) override;
  void ShowProgress() override;
  void ScriptRead(double share) override { share_ = share; }
  void ShowBegins() override;

 private:
  // The host's clock has reached `t` (for the progress line).
  void Elapsed(double t);
  void Pass(const platform::Image& image, double t);
  // A wait, a beep or the end at `t` with no frame since the show began
  // (or before it began): the recording starts with the latest picture.
  void StartAt(double t);

  std::unique_ptr<recorder::FrameSink> sink_;
  std::unique_ptr<recorder::Progress> progress_;
  std::vector<recorder::Rgb> palette_;
  double share_ = 0;
  bool finished_ = false;
  bool before_show_ = false;     // waiting for the show: frames are held
  std::optional<platform::Image> held_;  // the latest picture held back
};

void SinkRecording::ShowBegins() {
  before_show_ = false;
}

void SinkRecording::StartAt(double t) {
  before_show_ = false;
  if (!held_) return;
  platform::Image image = std::move(*held_);
  held_.reset();
  Pass(image, t);
}

void SinkRecording::Frame(const platform::Image& image, double t) {
  if (finished_) return;
  // Before the show, and the picture held once more after it began (a
  // page the mode change latched): not the show.
  const bool same = held_ && held_->width == image.width &&
                    held_->height == image.height &&
                    held_->pixels == image.pixels &&
                    held_->palette == image.palette;
  if (before_show_ || same) {
    if (!same) held_ = image;
    Elapsed(t);
    return;
  }
  held_.reset();
  Pass(image, t);
}

void SinkRecording::Pass(const platform::Image& image, double t) {
  int colours = std::clamp(image.colours, 1, 256);
  palette_.resize(size_t(colours));
  for (int i = 0; i < colours; ++i) {
    const platform::Rgb& c = image.palette[size_t(i)];
    palette_[size_t(i)] = {c.r, c.g, c.b};
  }
  recorder::IndexedFrame frame{image.width, image.height, image.pixels,
                               palette_};
  try {
    sink_->Frame(frame, t);
  } catch (const recorder::RecorderError& e) {
    finished_ = true;
    Fail(e);
  }
  Elapsed(t);
}

void SinkRecording::WaitBegins(double t) {
  if (finished_) return;
  StartAt(t);
  try {
    sink_->WaitBegins(t);
  } catch (const recorder::RecorderError& e) {
    finished_ = true;
    Fail(e);
  }
}

void SinkRecording::Beep(double t, double hz, double seconds) {
  if (finished_) return;
  StartAt(t);
  try {
    sink_->Beep(t, hz, seconds);
  } catch (const recorder::RecorderError& e) {
    finished_ = true;
    Fail(e);
  }
}

void SinkRecording::Finish(double t) {
  if (progress_) progress_->Done();
  if (finished_) return;
  StartAt(t);
  if (finished_) return;
  finished_ = true;
  try {
    // The screen the run ends on is a slide too (the same as the last
    // wait's, for a program that ends on a key wait).
    sink_->WaitBegins(t);
    sink_->Finish(t);
  } catch (const recorder::RecorderError& e) {
    Fail(e);
  }
}

void SinkRecording::ShowProgress() {
  if (!progress_) progress_ = std::make_unique<recorder::Progress>(stderr, 1.0);
}

void SinkRecording::Elapsed(double t) {
  if (progress_ && !finished_) progress_->Update(share_, t);
}

}  // namespace

Recording* MakeSinkRecording(const RecordSettings& settings,
                             const MakeSinks& make) {
  recorder::SinkOptions sink_options;
  sink_options.hold_seconds = settings.hold;
  sink_options.title = settings.title;
  switch (settings.scale) {
    case RecordScale::kDefault: sink_options.scale = recorder::Scale::kDefault; break;
    case RecordScale::kNative: sink_options.scale = recorder::Scale::kNative; break;
    case RecordScale::kFourThree:
      sink_options.scale = recorder::Scale::kFourThree;
      break;
  }
  try {
    return new SinkRecording(make(settings, sink_options), settings.from_show);
  } catch (const recorder::RecorderError& e) {
    Fail(e);
  }
}

}  // namespace hosts
