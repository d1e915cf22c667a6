/*
 * Loops over the host's callbacks until the beep's time is up and the device has drained, or the
 * limit passes.
 */
#include "hosts/core/beep.h"

#include <algorithm>
#include <cmath>

namespace hosts {

double BeepSeconds(double seconds) {
  return std::clamp(seconds, 0.0, kLongestBeep);
}

void WaitOutBeep(double start, double seconds, const BeepWait& host) {
  const double end = start + seconds, limit = end + kDrainSeconds;
  for (;;) {
    const double now = host.now();
    host.pass();
    if ((now >= end && host.drained()) || now >= limit) break;
    const double left = (now >= end ? limit : end) - now;
    // Rounding up makes 2.3 ms left a 3 ms nap.
    host.nap(int(std::clamp(std::ceil(left * 1000), 1.0, 10.0)));
  }
}

}  // namespace hosts
