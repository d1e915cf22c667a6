// A host without a window: a virtual clock and scripted input, so the same
// run gives the same pixels every time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/core/frame_observer.h"
#include "hosts/core/input_queue.h"
#include "hosts/core/presenter.h"
#include "hosts/core/services.h"
#include "hosts/core/slide_times.h"
#include "hosts/core/virtual_clock.h"
#include "hosts/headless/events.h"
#include "platform/host.h"
#include "platform/port/host_port.h"

namespace hosts {

class VirtualRefresh;

class HeadlessHost : public platform::Host {
 public:
  // Virtual seconds of polling with nothing to take after which the run
  // ends (events used up: the window is closed; events left: failure).
  static constexpr int64_t kPatienceUs = 60'000'000;
  // What a turn that takes nothing costs on the virtual clock (a clock read
  // in a long wait: more, see Turn).
  static constexpr int64_t kTurnUs = 1'000;
  // A program still waiting when the virtual clock reaches this (a century)
  // waits for ever: the window is closed, as a user would.
  static constexpr int64_t kLifetimeUs = int64_t(100) * 365 * 86400 * 1'000'000;

  // Attaches itself to the port's machine. `services`: the shell's (not
  // owned); `events_name`: the events file, for messages.
  HeadlessHost(platform::HostPort port, Services& services,
               std::vector<Event> events = {},
               std::string events_name = "events");
  ~HeadlessHost() override;

  // Saved by Finish (empty: none).
  void set_screenshot(std::string path) { screenshot_ = std::move(path); }
  // Shows `observer` (not owned; null: none) the frames a window would have
  // shown, on a virtual refresh (see VirtualRefresh). Without one the host
  // presents nothing.
  void set_observer(FrameObserver* observer);
  // --slide-seconds (not owned; null: none): told each wait, turn and
  // beep; a wait on the clock ends at the first reading past its slide
  // time. The observer given maps its times through it.
  void set_slide_times(SlideTimes* times) { slide_times_ = times; }
  // Screenshots as an RGB PNG at 4:3 (default window size), not native.
  void set_screenshot_sharp(bool sharp) { screenshot_sharp_ = sharp; }

  // Takes at most one event, the next, when it is due and fits the service
  // (mouse events only at mouse status calls). Throws WindowClosed for a
  // `close` event and after the patience runs out with no events left;
  // HostFailure (status 3) when the next event is not taken in time.
  void Turn(platform::Service service, bool idle) override;
  double Now() override { return clock_.Now(); }
  void Beep(double hz, double seconds) override;
  // The clock reads that follow are a new wait, and jump ahead as one.
  void WaitBegins(platform::WaitKind kind) override;
  // A wait on the clock past its slide time (set_slide_times).
  bool WaitEnded() override;
  // Also ends the observer's recording: when the run ended by waiting out
  // the patience with no events left, at the moment that wait began.
  void Finish() override;

  // Saves what the screen shows now, as the eye would see it.
  void SaveScreen(const std::string& path) const;

  size_t events_left() const { return events_.size() - next_; }
  // Keys taken but not yet in the BIOS buffer.
  size_t keys_waiting() const { return input_.keys_waiting(); }

 private:
  void TakeEvent(const Event& e);

  platform::HostPort port_;
  Services& services_;
  Presenter presenter_;
  std::vector<Event> events_;
  size_t next_ = 0;
  std::string events_name_;
  std::string screenshot_;
  bool screenshot_sharp_ = false;
  InputQueue input_;
  VirtualClock clock_;
  int64_t last_taken_us_ = 0;  // when the previous event was taken
  int64_t polled_us_ = 0;      // polling with nothing to take, since then
  int64_t clock_wait_us_ = 0;  // this wait so far (clock reads alone)
  bool patience_out_ = false;  // the run ended waiting for events to come
  std::unique_ptr<VirtualRefresh> refresh_;
  SlideTimes* slide_times_ = nullptr;
};

}  // namespace hosts
