/*
 * Time cut from finished long waits adds up in saved_, and Show takes that total off the host's
 * time.
 */
#include "hosts/core/slide_times.h"

#include <algorithm>

namespace hosts {

SlideTimes::SlideTimes(double seconds) : seconds_(seconds > 0 ? seconds : 0) {}

void SlideTimes::WaitBegins(platform::WaitKind kind, double t) {
  if (!on()) return;
  WaitEnds(t);
  open_ = true;
  kind_ = kind;
  began_ = t;
}

void SlideTimes::Turn(double t, platform::Service service, bool key_wait) {
  if (!open_) return;
  const bool over = kind_ == platform::WaitKind::kKey
                        ? !key_wait
                        : service != platform::Service::kClock;
  if (over) WaitEnds(t);
}

void SlideTimes::WaitEnds(double t) {
  if (!open_) return;
  open_ = false;
  // With a slide time of 5, a wait from 10 to 18 saves 3, so Show(20) gives 17. A wait shorter
  // than 5 adds nothing.
  saved_ += std::max(0.0, t - began_ - seconds_);
}

bool SlideTimes::Overdue(double t) const {
  return open_ && kind_ == platform::WaitKind::kTimed && t - began_ > seconds_;
}

double SlideTimes::Show(double t) const {
  if (open_ && t - began_ > seconds_) t = began_ + seconds_;
  return t - saved_;
}

}  // namespace hosts
