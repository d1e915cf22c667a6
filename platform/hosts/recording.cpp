/*
 * Passes frames, waits and beeps with their host times to a tee that holds the record sink, the
 * slides sink or both. A RecorderError from a sink leaves as HostFailure. The flag finished_ is
 * set by the first failed event or by Finish, and later events are then ignored, so a broken sink
 * is not called again.
 */
#include "platform/hosts/recording.h"

#include <algorithm>
#include <filesystem>

#include "platform/host.h"
#include "recorder/progress.h"
#include "recorder/recorder.h"

namespace platform::hosts {

namespace {

[[noreturn]] void Fail(const recorder::RecorderError& e) {
  throw HostFailure(e.what(), 1);
}

}  // namespace

std::unique_ptr<Recording> Recording::Make(const HostOptions& options,
                                           const std::string& title) {
  if (options.record.empty() && options.slides.empty()) return nullptr;
  recorder::SinkOptions sink_options;
  sink_options.hold_seconds = options.hold.value_or(kRecordHoldSeconds);
  sink_options.title = title;
  try {
    auto tee = std::make_unique<recorder::TeeSink>();
    if (!options.record.empty())
      tee->Add(recorder::MakeRecordSink(options.record, sink_options));
    if (!options.slides.empty())
      tee->Add(recorder::MakeSlidesSink(options.slides, sink_options));
    return std::unique_ptr<Recording>(new Recording(std::move(tee)));
  } catch (const recorder::RecorderError& e) {
    Fail(e);
  }
}

Recording::Recording(std::unique_ptr<recorder::FrameSink> sink)
    : sink_(std::move(sink)) {}

// Defined here because unique_ptr needs the complete sink and progress types, which the header
// only declares.
Recording::~Recording() = default;

void Recording::Frame(const Image& image, double t) {
  if (finished_) return;
  // The palette has 1 to 256 entries: 0 colours still gives one, 300 gives 256. palette_ is a
  // member so that its storage is reused between frames.
  int colours = std::clamp(image.colours, 1, 256);
  palette_.resize(size_t(colours));
  for (int i = 0; i < colours; ++i) {
    const Rgb& c = image.palette[size_t(i)];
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

void Recording::WaitBegins(double t) {
  if (finished_) return;
  try {
    sink_->WaitBegins(t);
  } catch (const recorder::RecorderError& e) {
    finished_ = true;
    Fail(e);
  }
}

void Recording::Beep(double t, double hz, double seconds) {
  if (finished_) return;
  try {
    sink_->Beep(t, hz, seconds);
  } catch (const recorder::RecorderError& e) {
    finished_ = true;
    Fail(e);
  }
}

void Recording::Finish(double t) {
  // Comes before the finished_ test so that the progress line is ended even after a sink has
  // failed.
  if (progress_) progress_->Done();
  if (finished_) return;
  // Set before the sink calls, so a second Finish does nothing even when one of them throws.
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

void Recording::ShowProgress() {
  if (!progress_) progress_ = std::make_unique<recorder::Progress>(stderr, 1.0);
}

void Recording::Elapsed(double t) {
  if (progress_ && !finished_) progress_->Update(share_, t);
}

}  // namespace platform::hosts
