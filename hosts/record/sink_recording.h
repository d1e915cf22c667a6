// A Recording over one of the recorder's sinks: the frames a host presents,
// its waits and beeps, to the sink, with the recorder's failures as
// HostFailure (status 1). Both recording modules are made of it, each with
// only the sinks it writes (record_module.cpp: GIFs and slides;
// video_module.cpp: videos); the page's export makes one over its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/core/record_module.h"
#include "recorder/progress.h"
#include "recorder/recorder.h"

namespace hosts {

class SinkRecording final : public Recording {
 public:
  // `from_show`: what is presented before ShowBegins is held back (see
  // RecordSettings::from_show).
  explicit SinkRecording(std::unique_ptr<recorder::FrameSink> sink,
                         bool from_show = false)
      : sink_(std::move(sink)),
        wants_text_(sink_->wants_text()),
        before_show_(from_show) {}

  void Frame(const platform::Image& image, double t) override;
  bool wants_text() const override { return wants_text_; }
  void ShownText(const std::vector<platform::TextRun>& runs) override;
  void WaitBegins(double t) override;
  void Beep(double t, double hz, double seconds) override;
  void Finish(double t) override;
  void ShowProgress() override;
  void ScriptRead(double share) override { share_ = share; }
  void ShowBegins() override { before_show_ = false; }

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
  bool wants_text_;
  std::vector<recorder::TextRun> text_;
  double share_ = 0;
  bool finished_ = false;
  bool before_show_ = false;             // waiting for the show: frames held
  std::optional<platform::Image> held_;  // the latest picture held back
};

// The sink the settings ask a module for; throws RecorderError.
using MakeSinks = std::function<std::unique_ptr<recorder::FrameSink>(
    const RecordSettings& settings, const recorder::SinkOptions& options)>;

// A recording of what `settings` ask for, its sink made by `make`. Throws
// HostFailure (status 1) when a file cannot be created.
Recording* MakeSinkRecording(const RecordSettings& settings,
                             const MakeSinks& make);

}  // namespace hosts
