#include "hosts/core/virtual_clock.h"

#include <cmath>

namespace hosts {

int64_t VirtualClock::Microseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e12) seconds = 1e12;  // far enough: never due
  return int64_t(std::llround(seconds * 1e6));
}

}  // namespace hosts
