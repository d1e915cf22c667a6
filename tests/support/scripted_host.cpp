/*
 * Plays the user for a machine that runs inside the test process. The constructor attaches the
 * host and the destructor detaches it, so the machine must outlive it. Each turn records what it
 * finds, calls the hook, moves the clock, pushes due answers and timed keys, and last lets
 * TakeStep hand over at most one step. The host ends a run by throwing out of the turn.
 */
#include "tests/support/scripted_host.h"

#include <cmath>

#include "platform/port/host_port.h"

namespace test_support {

using platform::HostPort;

std::vector<Step> Typed(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back(KeyStep(uint8_t(c)));
  return steps;
}

ScriptedHost::ScriptedHost(platform::Machine& machine, AtEnd at_end)
    : machine_(machine),
      at_end_(at_end),
      presenter_(HostPort(machine), hosts::Presenter::Eye::kVirtual,
                 {}) {
  HostPort(machine).Attach(*this);
}

ScriptedHost::~ScriptedHost() { HostPort(machine_).Detach(*this); }

void ScriptedHost::Beep(double, double seconds) {
  beep_times.push_back(now_);
  now_ += seconds;
}

void ScriptedHost::Turn(platform::Service service, bool idle) {
  HostPort port(machine_);
  // Each turn is a refresh that shows the latched page, if any.
  struct Refresh {
    hosts::Presenter& presenter;
    // A destructor does this so that the latch is dropped however the turn ends, by a throw too,
    // and only after the trace has read the pages.
    ~Refresh() { presenter.DropLatch(); }
  } refresh{presenter_};
  trace.push_back({service, machine_.display().active_page(),
                   machine_.display().visible_page(),
                   port.mouse_driver().pointer_visible(),
                   port.keys_buffered()});
  if (on_turn) on_turn(service);
  if (++turns_ > kTurnLimit)
    throw platform::HostFailure("scripted host: the program never finished",
                                platform::kExitEventNotTaken);
  if (idle) now_ += 0.001;
  // A busy keyboard turn leaves the count as it is; a turn for another service starts it again.
  if (service == platform::Service::kKeyboard && idle && port.key_wait()) {
    if (++idle_key_polls_ >= 3 && answers_ > 0) {
      --answers_;
      idle_key_polls_ = 0;
      port.PushKey(kEnter);
    }
  } else if (service != platform::Service::kKeyboard) {
    idle_key_polls_ = 0;
  }
  // Only the front is looked at, so keys must be added in order of time: one for 2.0 s added
  // before one for 1.0 s holds it back.
  while (!timed_.empty() && timed_.front().at <= now_) {
    port.PushKey(timed_.front().key);
    timed_.pop_front();
  }
  TakeStep(service);
}

void ScriptedHost::TakeStep(platform::Service service) {
  HostPort port(machine_);
  if (steps_.empty()) {
    // The script is used up: close once the keys it gave are read.
    if (at_end_ == AtEnd::kClose && port.keys_buffered() == 0)
      throw platform::WindowClosed{};
    return;
  }
  const Step& step = steps_.front();
  switch (step.kind) {
    case Step::kKey:
      // A key that is not accepted stays in front for the next turn.
      if (port.PushKey(step.key)) steps_.pop_front();
      return;
    case Step::kMouse:
      // Until a mouse turn comes, this step also holds back the steps behind it.
      if (service != platform::Service::kMouse) return;
      port.mouse().MoveTo(step.x, step.y);
      port.mouse().SetButtons(step.buttons);
      steps_.pop_front();
      return;
    case Step::kClose:
      steps_.pop_front();
      throw platform::WindowClosed{};
  }
}

}  // namespace test_support
