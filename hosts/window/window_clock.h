// The window host's two clocks, both real time. The program's: a run under
// run control sets it where the run's machine is (a replay hands over at
// its slide's virtual time, a loop's next run starts at 0). The show's,
// for the recording: from the window's opening, never set back, so what
// was shown is recorded in the order it was shown. Pure: the caller passes
// the time.
#pragma once

#include <chrono>

namespace hosts {

class WindowClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WindowClock(Clock::time_point opened)
      : opened_(opened), program_start_(opened) {}

  Clock::time_point opened() const { return opened_; }
  // Seconds on the program's clock, and since the window opened.
  double Program(Clock::time_point now) const {
    return Seconds(now - program_start_);
  }
  double Show(Clock::time_point now) const { return Seconds(now - opened_); }
  // From `now` on the program's clock reads `seconds` and runs on.
  void SetProgram(double seconds, Clock::time_point now) {
    program_start_ = now - std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(seconds));
  }

 private:
  static double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
  }

  Clock::time_point opened_, program_start_;
};

// The local time of day at `now`, in seconds since midnight (a leap
// second counts as the minute's last).
double LocalTimeOfDay(std::chrono::system_clock::time_point now);

}  // namespace hosts
