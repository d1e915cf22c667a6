/*
 * Decides what presenter keys, waits, saves and loops do to a run, and replays a run silently up
 * to a slide. RunControl only records: the host reports events to it, then collects one answer
 * with Poll. ReplayHost drives the machine on a virtual clock until it hands over through a
 * callback.
 */
#include "platform/hosts/run_control.h"

namespace platform::hosts {

RunControl::RunControl(RunMode mode, Saved saved)
    : mode_(std::move(mode)), saved_(std::move(saved)) {}

void RunControl::RunBegins(bool repeat) {
  repeat_ = repeat;
  holding_ = false;
  slides_ = SlideTracker();
  wait_ = Wait::kNone;
  wait_ended_ = false;
}

void RunControl::WaitBegins(const FrameSource& screen, double now,
                            WaitKind kind) {
  slides_.WaitBegins(screen);
  WaitOpened(now, kind);
}

void RunControl::WaitOpened(double now, WaitKind kind) {
  wait_ = Wait::kOpen;
  opened_ = kind;
  wait_began_ = now;
  wait_ended_ = false;
}

// The first turn that is not the mouse's settles an open wait as a key or clock wait; later turns
// leave it alone until another wait opens.
void RunControl::Turn(Service service) {
  if (service == Service::kMouse || wait_ != Wait::kOpen) return;
  wait_ = opened_ == WaitKind::kKey ? Wait::kKey : Wait::kClock;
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
      // A target of 0 means no replay, yet the key is still taken. A pending end is not turned
      // back into a replay.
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
  // A pending key request wins over a save, and a save over the loop.
  if (ask_ == Ask::kNone && mode_.watch && saved_ && saved_(real_now)) {
    ask_ = Ask::kAgain;
    again_ = RunAgain{0, true};
  }
  // With hold 5, a key wait begun at 12 seconds plays again from 17.
  if (ask_ == Ask::kNone && mode_.loop && !holding_ && wait_ == Wait::kKey &&
      now - wait_began_ >= mode_.hold) {
    ask_ = Ask::kAgain;
    again_ = RunAgain{0, true};
  }
  // Taking the request clears it, so each is answered once.
  Ask ask = ask_;
  ask_ = Ask::kNone;
  return ask;
}

ReplayHost::ReplayHost(HostPort port, int target, Arrive arrive)
    : port_(port),
      presenter_(port, Presenter::Eye::kVirtual, VirtualClock::At(0)),
      target_(target),
      arrive_(std::move(arrive)) {
  port_.Attach(*this);
}

ReplayHost::~ReplayHost() { port_.Detach(*this); }

void ReplayHost::Hand(WaitKind kind) {
  arrived_ = true;
  // Detached before the callback, so that another host can take over the port.
  port_.Detach(*this);
  arrive_(slides_, Now(), kind);
}

void ReplayHost::Turn(Service service, bool /*idle*/) {
  // Time moves on at each turn, so a program polling the clock gets ahead without really waiting.
  clock_.Advance(1000);
  presenter_.DropLatch();
  // A key wait that is not the target's: the run no longer reaches it.
  if (service == Service::kKeyboard && port_.key_wait()) Hand(WaitKind::kKey);
}

void ReplayHost::Beep(double /*hz*/, double seconds) {
  clock_.AdvanceSeconds(seconds);
}

void ReplayHost::WaitBegins(WaitKind kind) {
  presenter_.DropLatch();
  presenter_.PeekScreen(frame_);
  slides_.WaitBegins(frame_);
  if (slides_.count() >= target_) Hand(kind);
}

int GateBuffer::overflow(int c) {
  // Dropped output is reported as written; a failure here would set the stream's error state and
  // block later output.
  if (!open_ || c == traits_type::eof()) return traits_type::not_eof(c);
  return to_->sputc(char(c));
}

std::streamsize GateBuffer::xsputn(const char* s, std::streamsize n) {
  return open_ ? to_->sputn(s, n) : n;
}

int GateBuffer::sync() { return open_ ? to_->pubsync() : 0; }

}  // namespace platform::hosts
