// A clock that moves only when its host moves it, in whole microseconds,
// from 0 (the host's start): the headless host's and the replay's. The
// same moves give the same readings every time.
#pragma once

#include <chrono>
#include <cstdint>

namespace hosts {

class VirtualClock {
 public:
  // `seconds` in whole microseconds, rounded; nothing for less than none
  // (or not a number), and far enough never to come for an absurd length.
  static int64_t Microseconds(double seconds);

  int64_t us() const { return us_; }
  double Now() const { return double(us_) / 1e6; }
  void Advance(int64_t us) { us_ += us; }
  void AdvanceSeconds(double seconds) { us_ += Microseconds(seconds); }

  // A reading as a point in time, for the frame pacer.
  static std::chrono::steady_clock::time_point At(int64_t us) {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(us));
  }

 private:
  int64_t us_ = 0;
};

}  // namespace hosts
