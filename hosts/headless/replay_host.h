// Going back to a slide under run control (--present): the run is played
// again from its start, silently, on a virtual clock, up to that slide,
// where the window takes the machine over. The run is deterministic, so
// the slide is exact.
#pragma once

#include <functional>

#include "hosts/core/presenter.h"
#include "hosts/core/slide_tracker.h"
#include "hosts/core/virtual_clock.h"
#include "platform/host.h"
#include "platform/port/host_port.h"

namespace hosts {

// A host for replaying a run up to a slide: a virtual clock, every wait on
// the clock ended at once, no sound, no frames, no input. At the target
// slide's wait (or at a key wait before it: the script changed, and no key
// comes to end it) it calls `arrive` with its virtual time and that wait's
// kind, which hands the machine to the window.
class ReplayHost : public platform::Host {
 public:
  using Arrive = std::function<void(const SlideTracker&, double,
                                    platform::WaitKind)>;
  ReplayHost(platform::HostPort port, int target, Arrive arrive);
  ~ReplayHost() override;

  void Turn(platform::Service service, bool idle) override;
  double Now() override { return clock_.Now(); }
  void Beep(double hz, double seconds) override;
  void WaitBegins(platform::WaitKind kind) override;
  bool WaitEnded() override { return true; }

  bool arrived() const { return arrived_; }
  // The slides so far, and the screen the last wait began on.
  const SlideTracker& slides() const { return slides_; }
  const platform::FrameSource& screen() const { return frame_; }

 private:
  void Hand(platform::WaitKind kind);

  platform::HostPort port_;
  Presenter presenter_;  // no eye: the latch dropped every turn
  int target_;
  Arrive arrive_;
  SlideTracker slides_;
  platform::FrameSource frame_;
  VirtualClock clock_;
  bool arrived_ = false;
};

}  // namespace hosts
