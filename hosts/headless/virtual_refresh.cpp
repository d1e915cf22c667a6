/*
 * Presents frames at moments of the virtual clock, counted in microseconds, to the observer set on
 * the presenter. Turns, waits and beeps each hold a latched page before they present, so it is not
 * lost when the latch drops. The observer hears of a wait or a beep in seconds, after its frames.
 */
#include "hosts/headless/virtual_refresh.h"

#include "hosts/core/virtual_clock.h"

namespace hosts {

namespace {
constexpr auto At = VirtualClock::At;
}  // namespace

VirtualRefresh::VirtualRefresh(Presenter& presenter, FrameObserver& observer)
    : presenter_(presenter), observer_(observer) {
  presenter_.set_observer(&observer, At(0));
}

void VirtualRefresh::Turn(int64_t us) {
  presenter_.HoldLatch();
  presenter_.PresentHeld(At(us), false);
}

void VirtualRefresh::WaitBegins(int64_t us) {
  presenter_.HoldLatch();
  presenter_.DropLatch();
  presenter_.PresentHeld(At(us), true);
  presenter_.PresentHeld(
      At(us), true);  // after a latched page, the page the wait is on
  observer_.WaitBegins(double(us) / 1e6);
}

void VirtualRefresh::Beep(int64_t us, double hz, double seconds) {
  presenter_.HoldLatch();
  presenter_.DropLatch();
  presenter_.PresentHeld(At(us), false);
  int64_t end = us + int64_t(seconds * 1e6);
  // The refreshes while it sounds, until the picture stands still.
  FramePacer& pacer = presenter_.pacer();
  // From 0 with 0.05 seconds, end is 50000: due tries 1, 1001, 2001 and so on until the pacer
  // agrees, and the search resumes just after that frame.
  for (int64_t t = us + 1; t < end && presenter_.PageChanged(At(t));) {
    int64_t due = t;
    while (!pacer.Due(At(due))) due += 1000;
    if (due >= end) break;
    presenter_.PresentHeld(At(due), false);
    t = due + 1;
  }
  observer_.Beep(double(us) / 1e6, hz, seconds);
}

}  // namespace hosts
