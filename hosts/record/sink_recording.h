// A Recording over one of the recorder's sinks: the frames a host presents,
// its waits and beeps, to the sink, with the recorder's failures as
// HostFailure (status 1). The record module makes one over the sinks the
// options ask for; the page's export over its own.
#pragma once

#include <memory>
#include <vector>

#include "hosts/core/record_module.h"
#include "recorder/progress.h"
#include "recorder/recorder.h"

namespace hosts {

class SinkRecording final : public Recording {
 public:
  explicit SinkRecording(std::unique_ptr<recorder::FrameSink> sink)
      : sink_(std::move(sink)), wants_text_(sink_->wants_text()) {}

  void Frame(const platform::Image& image, double t) override;
  bool wants_text() const override { return wants_text_; }
  void ShownText(const std::vector<platform::TextRun>& runs) override;
  void WaitBegins(double t) override;
  void Beep(double t, double hz, double seconds) override;
  void Finish(double t) override;
  void ShowProgress() override;
  void ScriptRead(double share) override { share_ = share; }

 private:
  // The host's clock has reached `t` (for the progress line).
  void Elapsed(double t);

  std::unique_ptr<recorder::FrameSink> sink_;
  std::unique_ptr<recorder::Progress> progress_;
  std::vector<recorder::Rgb> palette_;
  bool wants_text_;
  std::vector<recorder::TextRun> text_;
  double share_ = 0;
  bool finished_ = false;
};

}  // namespace hosts
