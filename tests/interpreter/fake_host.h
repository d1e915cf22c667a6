// A host for in-process runs: a virtual clock that moves 1 ms at every poll
// that found nothing, keys at set times, and keys for key waits.
#pragma once

#include <cmath>
#include <deque>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/host_port.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace interpreter::testing {

class FakeHost : public platform::Host {
 public:
  explicit FakeHost(platform::Machine& machine) : machine_(machine) {
    platform::hosts::HostPort(machine).Attach(*this);
  }
  ~FakeHost() override { platform::hosts::HostPort(machine_).Detach(*this); }

  // A key pressed at virtual time `at`.
  void KeyAt(double at, platform::Key key = {13, 28}) {
    timed_.push_back({at, key});
  }
  // Keys handed over when the program has polled only the keyboard, finding
  // nothing, a few times in a row: a user answering a key wait.
  void AnswerKeyWaits(int count) { answers_ = count; }

  void Turn(platform::Service service, bool idle) override {
    if (++turns_ > kTurnLimit)
      throw platform::HostFailure("fake host: the program never finished", 3);
    if (idle) now_ += 0.001;
    if (service == platform::Service::kKeyboard && idle) {
      if (++idle_key_polls_ >= 3 && answers_ > 0) {
        --answers_;
        idle_key_polls_ = 0;
        platform::hosts::HostPort(machine_).PushKey({13, 28});
      }
    } else if (service != platform::Service::kKeyboard) {
      idle_key_polls_ = 0;
    }
    while (!timed_.empty() && timed_.front().at <= now_) {
      platform::hosts::HostPort(machine_).PushKey(timed_.front().key);
      timed_.pop_front();
    }
  }
  double Now() override { return now_; }
  double SecondsSinceMidnight() override {
    return std::fmod(midnight_start + now_, 86400.0);
  }
  void Beep(double, double seconds) override {
    beep_times.push_back(now_);
    now_ += seconds;
  }

  double now() const { return now_; }
  int answers_left() const { return answers_; }

  double midnight_start = 12 * 3600.0;  // time of day at virtual time 0
  std::vector<double> beep_times;

 private:
  static constexpr long kTurnLimit = 20'000'000;
  struct Timed {
    double at;
    platform::Key key;
  };
  platform::Machine& machine_;
  std::deque<Timed> timed_;
  double now_ = 0;
  long turns_ = 0;
  int answers_ = 0;
  int idle_key_polls_ = 0;
};

}  // namespace interpreter::testing
