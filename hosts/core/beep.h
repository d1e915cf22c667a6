// How a host on a real clock sounds a beep: it stays responsive while the
// tone plays (input is taken, frames are shown) and returns when it has
// sounded. Pure: the host passes its clock, its pass and its nap.
#pragma once

#include <functional>

namespace hosts {

// The longest beep a host sounds; longer ones are cut to it.
constexpr double kLongestBeep = 10.0;
// A beep's length as sounded: 0 to kLongestBeep seconds.
double BeepSeconds(double seconds);

struct BeepWait {
  std::function<double()> now;     // the host's clock, in seconds
  std::function<void()> pass;      // takes input, shows a due frame; may throw
  std::function<bool()> drained;   // the sound device has played all of it
  std::function<void(int)> nap;    // sleeps up to so many ms, or to an event
};

// Passes until `seconds` from `start` (on the host's clock) have gone and
// the device has drained, waiting for the device at most kDrainSeconds
// longer; naps of 1 to 10 ms between passes, never much past the end.
constexpr double kDrainSeconds = 0.5;
void WaitOutBeep(double start, double seconds, const BeepWait& host);

}  // namespace hosts
