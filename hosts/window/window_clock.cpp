/*
 * Turns a system clock reading into seconds since local midnight, adding back the fraction that
 * time_t loses.
 */
#include "hosts/window/window_clock.h"

#include <algorithm>
#include <ctime>

namespace hosts {

double LocalTimeOfDay(std::chrono::system_clock::time_point now) {
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double fraction = std::chrono::duration<double>(
                        now - std::chrono::system_clock::from_time_t(t))
                        .count();
  fraction = std::clamp(fraction, 0.0, 0.999999);
  // 23:59:60.5 reads as 86399.5, so the result stays below 86400.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 +
         std::min(local.tm_sec, 59) + fraction;
}

}  // namespace hosts
