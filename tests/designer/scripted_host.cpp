/*
 * Feeds queued steps to the machine, at most one a turn. Each turn moves the clock, records the
 * state and calls the hook before it looks at the queue, so the hook sees the machine as it was
 * before the step.
 */
#include "scripted_host.h"

namespace designer_test {

std::vector<Step> Typed(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back(KeyStep(uint8_t(c)));
  return steps;
}

void ScriptedHost::Turn(platform::Service service, bool) {
  // Each turn is one display refresh.
  struct Refresh {
    // The destructor drops the latch on every way out, including the throws.
    platform::hosts::DisplayPort d;
    ~Refresh() { d.DropLatch(); }
  } refresh{platform::hosts::HostPort(machine_).display()};
  now_ += 0.001;
  trace.push_back(
      {service, machine_.display().active_page(),
       machine_.display().visible_page(),
       platform::hosts::HostPort(machine_).mouse_driver().pointer_visible(),
       platform::hosts::HostPort(machine_).keys_buffered()});
  if (on_turn) on_turn(service);
  if (steps_.empty()) {
    // The script is used up: close once the keys it gave are read.
    if (platform::hosts::HostPort(machine_).keys_buffered() == 0)
      throw platform::WindowClosed{};
    return;
  }
  const Step& step = steps_.front();
  switch (step.kind) {
    case Step::kKey:
      // A key that is not accepted stays at the front for the next turn.
      if (platform::hosts::HostPort(machine_).PushKey(step.key))
        steps_.pop_front();
      return;
    case Step::kMouse:
      // Until a mouse turn comes, this step also holds back those behind it.
      if (service != platform::Service::kMouse) return;
      platform::hosts::HostPort(machine_).mouse().MoveTo(step.x, step.y);
      platform::hosts::HostPort(machine_).mouse().SetButtons(step.buttons);
      steps_.pop_front();
      return;
    case Step::kClose:
      steps_.pop_front();
      throw platform::WindowClosed{};
  }
}

}  // namespace designer_test
