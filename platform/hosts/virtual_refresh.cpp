/*
 * Turns the display's state into frames for an observer, timed by microsecond counts the caller
 * passes in. Turn, WaitBegins and Beep first call Latch, which copies a latched page, then
 * Present, which asks the pacer whether a frame is due and differs before rendering it. A held
 * latched page goes out ahead of the visible one.
 */
#include "platform/hosts/virtual_refresh.h"

namespace platform::hosts {

VirtualRefresh::VirtualRefresh(HostPort port, FrameObserver& observer)
    : port_(port), observer_(observer), pacer_(At(0)) {}

FramePacer::Clock::time_point VirtualRefresh::At(int64_t us) {
  return FramePacer::Clock::time_point(std::chrono::microseconds(us));
}

Picture VirtualRefresh::Current() {
  Picture p;
  p.generation = port_.display().generation();
  p.latched = have_latched_;
  p.blinks = port_.mode().blinks;
  return p;
}

void VirtualRefresh::Latch() {
  DisplayPort d = port_.display();
  if (!d.latched()) return;
  d.PeekFrame(latched_);
  have_latched_ = true;
}

void VirtualRefresh::Present(int64_t us, bool force) {
  auto now = At(us);
  Picture p = Current();
  if (!force && !pacer_.Due(now)) return;
  // Force skips only the due check above; an unchanged picture is still not sent.
  if (!pacer_.PageChanged(p, now)) return;
  bool blink = pacer_.BlinkOn(now);
  if (have_latched_) {
    RenderFrame(latched_, blink, image_);
    have_latched_ = false;
    pacer_.PageShown(~uint64_t(0), blink);  // the visible page follows
  } else {
    pacer_.PageShown(p.generation, blink);
    port_.display().PeekFrame(frame_);
    RenderFrame(frame_, blink, image_);
  }
  pacer_.Refreshed(now);
  observer_.Frame(image_, double(us) / 1e6);
}

void VirtualRefresh::Turn(int64_t us) {
  Latch();
  Present(us, false);
}

void VirtualRefresh::WaitBegins(int64_t us) {
  Latch();
  // Dropped only after Latch has copied the page; left set, it would be taken again at the next
  // turn.
  port_.display().DropLatch();
  Present(us, true);
  Present(us, true);  // after a latched page, the page the wait is on
  observer_.WaitBegins(double(us) / 1e6);
}

void VirtualRefresh::Beep(int64_t us, double hz, double seconds) {
  Latch();
  port_.display().DropLatch();
  Present(us, false);
  int64_t end = us + int64_t(seconds * 1e6);
  // The refreshes while it sounds, until the picture stands still.
  for (int64_t t = us + 1; t < end && pacer_.PageChanged(Current(), At(t));) {
    // Tries t, then steps of 1000 us, so the frame's time is t plus whole milliseconds.
    int64_t due = t;
    while (!pacer_.Due(At(due))) due += 1000;
    if (due >= end) break;
    Present(due, false);
    t = due + 1;
  }
  observer_.Beep(double(us) / 1e6, hz, seconds);
}

void VirtualRefresh::Finish(int64_t us) {
  // What the screen shows at the end: the visible page.
  have_latched_ = false;
  // After any held page is discarded, this can only render the visible one.
  Present(us, true);
  observer_.Finish(double(us) / 1e6);
}

}  // namespace platform::hosts
