#include "web/studio_replay.h"

#include <climits>
#include <ostream>
#include <streambuf>

#include "interpreter/wexapro.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/run_control.h"
#include "platform/hosts/slide_tracker.h"
#include "platform/machine.h"

namespace web {
namespace {

using platform::hosts::HostPort;
using platform::hosts::ReplayHost;
using platform::hosts::SlideTracker;

// Thrown through the program: the replay has seen what it was asked for.
struct Stop {};

// The replay host, telling of every wait: the run control's ReplayHost
// (its clock, its turns, its end at a key wait) with the slides counted
// here, where each one is looked at.
class WatchingReplay : public ReplayHost {
 public:
  WatchingReplay(HostPort port, int last, const SlideSeen& seen)
      : ReplayHost(port, INT_MAX, [](const SlideTracker&, double) { throw Stop{}; }),
        port_(port), last_(last), seen_(seen) {}

  void set_at(int64_t at) { at_ = at; }

  void WaitBegins() override {
    port_.display().DropLatch();
    port_.display().PeekFrame(frame_);
    const bool fresh = slides_.WaitBegins(frame_);
    seen_(Wait{at_, slides_.count()}, fresh ? &frame_ : nullptr);
    if (last_ > 0 && slides_.count() >= last_) throw Stop{};
  }

 private:
  HostPort port_;
  int last_;
  const SlideSeen& seen_;
  SlideTracker slides_;
  platform::FrameSource frame_;
  int64_t at_ = 0;
};

// Output that goes nowhere.
class Nowhere : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
};

}  // namespace

void ReplayShow(const std::string& name, int last, const SlideSeen& seen) {
  platform::Machine machine;
  WatchingReplay host(HostPort(machine), last, seen);
  Nowhere nowhere;
  std::ostream err(&nowhere);
  try {
    interpreter::RunWexapro(machine, name, err, false, true, {},
                            [&](int64_t at) { host.set_at(at); });
  } catch (const Stop&) {
  } catch (const platform::WindowClosed&) {
  }
}

}  // namespace web
