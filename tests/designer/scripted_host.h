// A host for in-process designer tests: hands out scripted keys and mouse
// states one per turn (mouse states only at mouse turns), records what the
// machine looked like at every turn, and closes the window when the script
// is used up and its keys are read. A press right after a key is taken in
// the same main-loop pass as the key: put a move between them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/host_port.h"
#include "platform/machine.h"

namespace designer_test {

struct Step {
  enum Kind { kKey, kMouse, kClose } kind = kKey;
  platform::Key key{};
  int x = 0, y = 0;
  uint16_t buttons = 0;
};

inline Step KeyStep(uint8_t ascii, uint8_t scan = 0) {
  return {Step::kKey, {ascii, scan}};
}
inline Step MouseStep(int x, int y, uint16_t buttons) {
  Step s;
  s.kind = Step::kMouse;
  s.x = x;
  s.y = y;
  s.buttons = buttons;
  return s;
}
inline const platform::Key kEnter{13, 28}, kEsc{27, 1}, kBackspace{8, 14},
    kTab{9, 15}, kF2{0, 60}, kF3{0, 61}, kUp{0, 72}, kLeft{0, 75};

// One key step for each character of `text`.
std::vector<Step> Typed(const std::string& text);

struct Seen {
  platform::Service service;
  int active, visible;
  bool pointer;
  int keys_waiting;
};

class ScriptedHost : public platform::Host {
 public:
  explicit ScriptedHost(platform::Machine& machine) : machine_(machine) {
    platform::hosts::HostPort(machine).Attach(*this);
  }
  ~ScriptedHost() override {
    platform::hosts::HostPort(machine_).Detach(*this);
  }

  void Add(const Step& step) { steps_.push_back(step); }
  void Add(const std::vector<Step>& steps) {
    steps_.insert(steps_.end(), steps.begin(), steps.end());
  }
  void AddKey(platform::Key key) { steps_.push_back({Step::kKey, key}); }
  void Type(const std::string& text) { Add(Typed(text)); }
  size_t pending() const { return steps_.size(); }

  void Turn(platform::Service service, bool idle) override;
  double Now() override { return now_; }
  double SecondsSinceMidnight() override { return 43200.0 + now_; }
  void Beep(double, double) override {}

  std::vector<Seen> trace;
  // Called at the start of every turn (after it is traced).
  std::function<void(platform::Service)> on_turn;

 private:
  platform::Machine& machine_;
  std::deque<Step> steps_;
  double now_ = 0;
};

}  // namespace designer_test
