// The entry point of libwexa-record.so: the recording glue over the
// recorder's sinks.
#include "hosts/core/record_module.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/host.h"
#include "text/code_page_437.h"
#include "text/utf8.h"
#include "recorder/progress.h"
#include "recorder/recorder.h"

namespace hosts {

namespace {

[[noreturn]] void Fail(const recorder::RecorderError& e) {
  throw platform::HostFailure(e.what(), platform::kExitFailure);
}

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

void SinkRecording::Frame(const platform::Image& image, double t) {
  if (finished_) return;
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

// Code page 437 as Unicode, each code as the character it shows (0 a
// blank).
void SinkRecording::ShownText(const std::vector<platform::TextRun>& runs) {
  if (finished_) return;
  text_.clear();
  for (const platform::TextRun& run : runs) {
    recorder::TextRun& out = text_.emplace_back();
    out.x = run.x;
    out.y = run.y;
    out.cell_width = run.cell_width;
    out.cell_height = run.cell_height;
    for (char c : run.text)
      text::AppendUtf8(c == 0 ? uint32_t(' ') : text::Cp437ToUnicode(uint8_t(c)),
                       out.text);
  }
  sink_->ShownText(text_);
}

void SinkRecording::WaitBegins(double t) {
  if (finished_) return;
  try {
    sink_->WaitBegins(t);
  } catch (const recorder::RecorderError& e) {
    finished_ = true;
    Fail(e);
  }
}

void SinkRecording::Beep(double t, double hz, double seconds) {
  if (finished_) return;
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

}  // namespace hosts

extern "C" __attribute__((visibility("default"))) hosts::Recording*
wexa_recording(const hosts::RecordSettings& settings) {
  recorder::SinkOptions sink_options;
  sink_options.hold_seconds = settings.hold;
  sink_options.title = settings.title;
  sink_options.paper = settings.paper == "letter" ? recorder::Paper::kLetter
                                                  : recorder::Paper::kA4;
  sink_options.handout = settings.handout;
  try {
    auto tee = std::make_unique<recorder::TeeSink>();
    if (!settings.record.empty())
      tee->Add(recorder::MakeRecordSink(settings.record, sink_options));
    if (!settings.slides.empty())
      tee->Add(recorder::MakeSlidesSink(settings.slides, sink_options));
    return new hosts::SinkRecording(std::move(tee));
  } catch (const recorder::RecorderError& e) {
    hosts::Fail(e);
  }
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&wexa_recording), hosts::RecordEntry>);
