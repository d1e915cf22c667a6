#include "app/replay.h"

namespace app {

ReplayHost::ReplayHost(platform::HostPort port, int target, Arrive arrive)
    : port_(port),
      presenter_(port, hosts::Presenter::Eye::kVirtual,
                 hosts::VirtualClock::At(0)),
      target_(target),
      arrive_(std::move(arrive)) {
  port_.Attach(*this);
}

ReplayHost::~ReplayHost() { port_.Detach(*this); }

void ReplayHost::Hand(platform::WaitKind kind) {
  arrived_ = true;
  port_.Detach(*this);
  arrive_(slides_, Now(), kind);
}

void ReplayHost::Turn(platform::Service service, bool /*idle*/) {
  clock_.Advance(1000);
  presenter_.DropLatch();
  // A key wait that is not the target's: the run no longer reaches it.
  if (service == platform::Service::kKeyboard && port_.key_wait())
    Hand(platform::WaitKind::kKey);
}

void ReplayHost::Beep(double /*hz*/, double seconds) {
  clock_.AdvanceSeconds(seconds);
}

void ReplayHost::WaitBegins(platform::WaitKind kind) {
  presenter_.DropLatch();
  presenter_.PeekScreen(frame_);
  slides_.WaitBegins(frame_);
  if (slides_.count() >= target_) Hand(kind);
}

int GateBuffer::overflow(int c) {
  if (!open_ || c == traits_type::eof()) return traits_type::not_eof(c);
  return to_->sputc(char(c));
}

std::streamsize GateBuffer::xsputn(const char* s, std::streamsize n) {
  return open_ ? to_->sputn(s, n) : n;
}

int GateBuffer::sync() { return open_ ? to_->pubsync() : 0; }

}  // namespace app
