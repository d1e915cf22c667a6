/*
 * Passes a host's pictures, texts, waits and beeps to a recorder sink, converted to the recorder's
 * types. While the show has not begun, only the latest picture is kept, in held_, and StartAt
 * sends it ahead of the first wait, beep or end. A recorder error in a frame, wait or beep sets
 * finished_, as Finish does, and from then on those calls return early.
 */
#include "hosts/record/sink_recording.h"

#include <algorithm>

#include "platform/exit_status.h"
#include "platform/host.h"
#include "text/code_page_437.h"

namespace hosts {

namespace {

[[noreturn]] void Fail(const recorder::RecorderError& e) {
  throw platform::HostFailure(e.what(), platform::kExitFailure);
}

}  // namespace

// A wait, a beep or the end starts the show even if ShowBegins never came. The held picture is
// recorded at `t`, not at the time it was presented.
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
  // Say A and then B come before the show: B is held. B again after ShowBegins still waits here,
  // but a different C drops B and is recorded first. If a wait comes instead of C, StartAt records
  // B.
  if (before_show_ || same) {
    if (!same) held_ = image;
    Elapsed(t);
    return;
  }
  held_.reset();
  Pass(image, t);
}

void SinkRecording::Pass(const platform::Image& image, double t) {
  // Keeps the palette between 1 and 256 entries, so a count of 0 still gives one colour and 300
  // gives 256.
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
    // Set before the throw, so that a later Finish does not call a sink that has failed.
    finished_ = true;
    Fail(e);
  }
  Elapsed(t);
}

// The runs in UTF-8 (text::ShownCp437ToUtf8).
void SinkRecording::ShownText(const std::vector<platform::TextRun>& runs) {
  if (finished_) return;
  text_.clear();
  for (const platform::TextRun& run : runs) {
    recorder::TextRun& out = text_.emplace_back();
    out.x = run.x;
    out.y = run.y;
    out.cell_width = run.cell_width;
    out.cell_height = run.cell_height;
    out.text = text::ShownCp437ToUtf8(run.text);
  }
  sink_->ShownText(text_);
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
  // Comes before the test of finished_, so the progress line is ended after a failed recording
  // too.
  if (progress_) progress_->Done();
  if (finished_) return;
  StartAt(t);
  if (finished_) return;
  // Set before the sink is called: if it throws, a second Finish does not reach it again.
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
  // Nothing is reported unless ShowProgress was called; share_ is the last value ScriptRead gave.
  if (progress_ && !finished_) progress_->Update(share_, t);
}

Recording* MakeSinkRecording(const RecordSettings& settings,
                             const MakeSinks& make) {
  recorder::SinkOptions sink_options;
  sink_options.hold_seconds = settings.hold;
  sink_options.title = settings.title;
  sink_options.paper = settings.paper == "letter" ? recorder::Paper::kLetter
                                                  : recorder::Paper::kA4;
  sink_options.handout = settings.handout;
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
