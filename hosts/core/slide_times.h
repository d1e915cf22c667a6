// --slide-seconds: every wait longer than the slide time lasts the slide
// time in a recording, while the run keeps its own timing. SlideTimes maps
// the host's times to the recording's; SlideTimesObserver applies it to
// what a recording is told. The headless host also ends a wait on the
// clock at the first reading past the slide time (Overdue), and the
// recording is told it ended on the dot. A window's recording skips what
// each long wait lasted beyond it. Pure: the caller passes the times
// (seconds on the recording's clock).
#pragma once

#include <vector>

#include "hosts/core/frame_observer.h"
#include "platform/host.h"

namespace hosts {

class SlideTimes {
 public:
  // `seconds` <= 0 (or not a number): waits last as long as they do.
  explicit SlideTimes(double seconds);
  bool on() const { return seconds_ > 0; }

  // A wait of `kind` begins at `t` (one still open ends there).
  void WaitBegins(platform::WaitKind kind, double t);
  // A turn at `t` for `service`; `key_wait`: the machine still waits for
  // a key. A wait on the clock ends at a turn other than a clock read, a
  // key wait when the machine waits no more.
  void Turn(double t, platform::Service service, bool key_wait);
  // The open wait ends at `t`.
  void WaitEnds(double t);
  // Whether a wait on the clock is open and has lasted longer than the
  // slide time at `t`.
  bool Overdue(double t) const;

  // The recording's time of the host's time `t`: what long waits lasted
  // beyond the slide time is taken off, and an open wait stops at it.
  double Show(double t) const;

 private:
  double seconds_ = 0;
  bool open_ = false;
  platform::WaitKind kind_ = platform::WaitKind::kTimed;
  double began_ = 0;  // the open wait's start, on the host's clock
  double saved_ = 0;  // what the waits that ended were shortened by
};

// Tells `to` what it is told (the shown text too), at the recording's
// times of `times` (not owned; the host moves it on).
class SlideTimesObserver : public FrameObserver {
 public:
  SlideTimesObserver(const SlideTimes& times, FrameObserver& to)
      : times_(times), to_(to) {}
  void Frame(const platform::Image& image, double t) override {
    to_.Frame(image, times_.Show(t));
  }
  bool wants_text() const override { return to_.wants_text(); }
  void ShownText(const std::vector<platform::TextRun>& runs) override {
    to_.ShownText(runs);
  }
  void WaitBegins(double t) override { to_.WaitBegins(times_.Show(t)); }
  void Beep(double t, double hz, double seconds) override {
    to_.Beep(times_.Show(t), hz, seconds);
  }
  void Finish(double t) override { to_.Finish(times_.Show(t)); }

 private:
  const SlideTimes& times_;
  FrameObserver& to_;
};

}  // namespace hosts
