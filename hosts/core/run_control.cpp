#include "hosts/core/run_control.h"

namespace hosts {

RunControl::RunControl(RunMode mode, Saved saved)
    : mode_(std::move(mode)), saved_(std::move(saved)) {}

void RunControl::RunBegins(bool repeat) {
  repeat_ = repeat;
  holding_ = false;
  slides_ = SlideTracker();
  wait_ = Wait::kNone;
  wait_ended_ = false;
}

void RunControl::WaitBegins(const platform::FrameSource& screen, double now,
                            platform::WaitKind kind) {
  slides_.WaitBegins(screen);
  WaitOpened(now, kind);
}

void RunControl::WaitOpened(double now, platform::WaitKind kind) {
  wait_ = Wait::kOpen;
  opened_ = kind;
  wait_began_ = now;
  wait_ended_ = false;
}

void RunControl::Turn(platform::Service service) {
  if (service == platform::Service::kMouse || wait_ != Wait::kOpen) return;
  wait_ = opened_ == platform::WaitKind::kKey ? Wait::kKey : Wait::kClock;
}

bool RunControl::keys_reach_program() const {
  if (holding_ || !(mode_.present || mode_.loop)) return true;
  return wait_ == Wait::kKey;
}

bool RunControl::Key(PresenterKey key) {
  switch (key) {
    case PresenterKey::kNone:
      return false;
    case PresenterKey::kEnd:
      if (!(mode_.present || mode_.loop || holding_)) return false;
      ask_ = Ask::kEnd;
      return true;
    case PresenterKey::kNext:
      if (!mode_.present || holding_ || keys_reach_program()) return false;
      wait_ended_ = true;
      return true;
    case PresenterKey::kBack:
    case PresenterKey::kFirst: {
      if (!mode_.present) return false;
      if (int target = ReplayTarget(key, slides_.count())) {
        if (ask_ != Ask::kEnd) ask_ = Ask::kAgain;
        again_ = RunAgain{target, repeat_};
      }
      return true;
    }
  }
  return false;
}

RunControl::Ask RunControl::Poll(double now, Clock::time_point real_now) {
  if (ask_ == Ask::kNone && mode_.watch && saved_ && saved_(real_now)) {
    ask_ = Ask::kAgain;
    again_ = RunAgain{0, true};
  }
  if (ask_ == Ask::kNone && mode_.loop && !holding_ && wait_ == Wait::kKey &&
      now - wait_began_ >= mode_.hold) {
    ask_ = Ask::kAgain;
    again_ = RunAgain{0, true};
  }
  Ask ask = ask_;
  ask_ = Ask::kNone;
  return ask;
}

}  // namespace hosts
