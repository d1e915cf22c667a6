/*
 * Decides from the caller's times and a record of what was last shown whether a new frame is
 * needed and how long an idle program may sleep. The host reports each page, pointer and refresh
 * back, and later comparisons run against that record. Wake picks a nap by the length of the idle
 * streak, then cuts it to Deadline.
 */
#include "hosts/core/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace hosts {

using std::chrono::milliseconds;

// A last refresh one second back makes the first frame due at once for periods up to a second.
FramePacer::FramePacer(Clock::time_point start)
    : start_(start), last_refresh_(start - milliseconds(1000)) {}

bool FramePacer::BlinkOn(Clock::time_point now) const {
  double t = std::chrono::duration<double>(now - start_).count();
  return std::fmod(t, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

bool FramePacer::PageChanged(const Picture& p, Clock::time_point now) const {
  return p.generation != shown_generation_ || p.latched ||
         (p.blinks && BlinkOn(now) != shown_blink_);
}

bool FramePacer::Changed(const Picture& p, Clock::time_point now) const {
  return window_dirty_ || PageChanged(p, now) || p.pointer != shown_pointer_ ||
         (p.pointer && (p.px != shown_px_ || p.py != shown_py_));
}

void FramePacer::PageShown(uint64_t generation, bool blink_on) {
  shown_generation_ = generation;
  shown_blink_ = blink_on;
}

void FramePacer::PointerShown(bool pointer, int px, int py) {
  shown_pointer_ = pointer;
  shown_px_ = px;
  shown_py_ = py;
}

FramePacer::Clock::time_point FramePacer::Wake(Clock::time_point now,
                                               const Picture& p,
                                               Clock::duration longest) {
  // The first idle poll starts the streak; it lasts until Busy ends it.
  if (!idle_streak_) {
    idle_streak_ = true;
    idle_since_ = now;
  }
  // Short naps at first, so a program that is about to get input stays
  // quick; longer ones once it has been waiting a while.
  auto streak = now - idle_since_;
  Clock::duration nap = streak < milliseconds(100)   ? milliseconds(1)
                        : streak < milliseconds(500) ? milliseconds(4)
                                                     : longest;
  return std::min(now + nap, Deadline(now, p));
}

FramePacer::Clock::time_point FramePacer::Deadline(Clock::time_point now,
                                                   const Picture& p) const {
  auto wake = Clock::time_point::max();
  // This can lie before `now` when the refresh is overdue, and Wake then returns a time already
  // past, so there is no nap.
  if (Changed(p, now)) wake = std::min(wake, last_refresh_ + period_);
  if (p.blinks) {
    double t = std::chrono::duration<double>(now - start_).count();
    // At t = 0.3 s with half periods of about 0.229 s, floor gives 1, so the next flip is at 2
    // half periods, about 0.457 s.
    double next = (std::floor(t / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod;
    wake = std::min(wake, start_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(next)));
  }
  return wake;
}

}  // namespace hosts
