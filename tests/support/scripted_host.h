// A host for in-process runs on a virtual clock that moves 1 ms at every
// turn whose poll the machine calls idle (and by a beep's length). Each turn
// is one display refresh. Input comes three ways:
// - steps, one per turn in order (mouse states only at mouse turns); a
//   press right after a key is taken in the same main-loop pass as the key:
//   put a move between them;
// - keys at set virtual times;
// - Enter handed over in a key wait the program began, when it has polled
//   only the keyboard, finding nothing, a few times in a row (a user
//   answering).
// With `AtEnd::kClose` the window closes once the steps are used up and
// their keys read; a run that never ends fails after 20 million turns.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hosts/core/presenter.h"
#include "platform/host.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace test_support {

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
inline constexpr platform::Key
    kEnter = platform::KeyOf(platform::SpecialKey::kEnter),
    kEsc = platform::KeyOf(platform::SpecialKey::kEsc),
    kBackspace = platform::KeyOf(platform::SpecialKey::kBackspace),
    kTab = platform::KeyOf(platform::SpecialKey::kTab),
    kF2 = platform::KeyOf(platform::SpecialKey::kF2),
    kF3 = platform::KeyOf(platform::SpecialKey::kF3),
    kUp = platform::KeyOf(platform::SpecialKey::kUp),
    kLeft = platform::KeyOf(platform::SpecialKey::kLeft);

// One key step for each character of `text`.
std::vector<Step> Typed(const std::string& text);

// The machine as a turn found it.
struct Seen {
  platform::Service service;
  int active, visible;
  bool pointer;
  int keys_waiting;
};

class ScriptedHost : public platform::Host {
 public:
  enum class AtEnd { kRunOn, kClose };
  explicit ScriptedHost(platform::Machine& machine,
                        AtEnd at_end = AtEnd::kRunOn);
  ~ScriptedHost() override;
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  void Add(const Step& step) { steps_.push_back(step); }
  void Add(const std::vector<Step>& steps) {
    steps_.insert(steps_.end(), steps.begin(), steps.end());
  }
  void AddKey(platform::Key key) { steps_.push_back({Step::kKey, key}); }
  void Type(const std::string& text) { Add(Typed(text)); }
  size_t pending() const { return steps_.size(); }

  // A key pressed at virtual time `at`.
  void KeyAt(double at, platform::Key key = kEnter) {
    timed_.push_back({at, key});
  }
  // Answers the next `count` key waits with Enter.
  void AnswerKeyWaits(int count) { answers_ = count; }
  int answers_left() const { return answers_; }

  void Turn(platform::Service service, bool idle) override;
  double Now() override { return now_; }
  double StartOfDay() override { return midnight_start; }
  void Beep(double hz, double seconds) override;

  double now() const { return now_; }

  double midnight_start = 12 * 3600.0;  // time of day at virtual time 0
  std::vector<double> beep_times;
  std::vector<Seen> trace;
  // Called at the start of every turn (after it is traced).
  std::function<void(platform::Service)> on_turn;

 private:
  static constexpr long kTurnLimit = 20'000'000;
  struct Timed {
    double at;
    platform::Key key;
  };
  void TakeStep(platform::Service service);

  platform::Machine& machine_;
  AtEnd at_end_;
  hosts::Presenter presenter_;  // no eye: drops the latch
  std::deque<Step> steps_;
  std::deque<Timed> timed_;
  double now_ = 0;
  long turns_ = 0;
  int answers_ = 0;
  int idle_key_polls_ = 0;
};

}  // namespace test_support
