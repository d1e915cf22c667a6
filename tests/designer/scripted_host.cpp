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
    platform::Display& d;
    ~Refresh() { d.DropLatch(); }
  } refresh{machine_.display};
  now_ += 0.001;
  trace.push_back({service, machine_.display.active_page(),
                   machine_.display.visible_page(),
                   machine_.mouse.pointer_visible(),
                   machine_.keyboard.size()});
  if (on_turn) on_turn(service);
  if (steps_.empty()) {
    // The script is used up: close once the keys it gave are read.
    if (machine_.keyboard.size() == 0) throw platform::WindowClosed{};
    return;
  }
  const Step& step = steps_.front();
  switch (step.kind) {
    case Step::kKey:
      if (machine_.keyboard.Push(step.key)) steps_.pop_front();
      return;
    case Step::kMouse:
      if (service != platform::Service::kMouse) return;
      machine_.mouse.MoveTo(step.x, step.y);
      machine_.mouse.SetButtons(step.buttons);
      steps_.pop_front();
      return;
    case Step::kClose:
      steps_.pop_front();
      throw platform::WindowClosed{};
  }
}

}  // namespace designer_test
