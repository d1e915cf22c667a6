/*
 * Replays a program's run on a virtual clock that its turns and beeps move forward, so it need not
 * last as long as the run. At each wait the visible screen goes to the slide tracker. When the
 * count reaches the target, or a keyboard turn finds a key wait, Hand passes the machine on.
 */
#include "hosts/headless/replay_host.h"

namespace hosts {

ReplayHost::ReplayHost(platform::HostPort port, int target, Arrive arrive)
    : port_(port),
      presenter_(port, Presenter::Eye::kVirtual,
                 VirtualClock::At(0)),
      target_(target),
      arrive_(std::move(arrive)) {
  port_.Attach(*this);
}

ReplayHost::~ReplayHost() { port_.Detach(*this); }

void ReplayHost::Hand(platform::WaitKind kind) {
  arrived_ = true;
  // Detached first, so that the callback finds the port free for another host to attach.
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

}  // namespace hosts
