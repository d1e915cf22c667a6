// The window's clocks across run control's runs, on a clock the test sets.
#include "hosts/window/window_clock.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

using Clock = WindowClock::Clock;
using std::chrono::milliseconds;

// Opened at 0; a replay hands over at its slide's virtual 0.25 s at real
// 5 s; a loop starts again at 0 at real 8 s. The program's clock follows
// each run; the recording's is real time since the opening, never set back.
TEST(WindowClockTest, TheProgramsClockFollowsItsRunTheShowsNeverGoesBack) {
  const Clock::time_point opened{};
  WindowClock clock(opened);
  struct Step {
    int at_ms;
    double set_program = -1;  // seconds, when the program's clock is set
    double program, show;
  } steps[] = {
      {0, -1, 0, 0},
      {4000, -1, 4, 4},
      {5000, 0.25, 0.25, 5},
      {6500, -1, 1.75, 6.5},
      {8000, 0, 0, 8},
      {9000, -1, 1, 9},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at_ms);
    Clock::time_point now = opened + milliseconds(s.at_ms);
    if (s.set_program >= 0) clock.SetProgram(s.set_program, now);
    EXPECT_NEAR(clock.Program(now), s.program, 1e-9);
    EXPECT_NEAR(clock.Show(now), s.show, 1e-9);
  }
}

}  // namespace
}  // namespace hosts
