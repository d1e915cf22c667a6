// When the window host shows a frame and when an idle program wakes, on a
// clock the test sets.
#include "hosts/core/frame_pacer.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

const Clock::time_point kStart{};  // the clock's epoch: blink phase 0

Picture Page(uint64_t generation) {
  Picture p;
  p.generation = generation;
  return p;
}

TEST(FramePacer, OneFrameARefresh) {
  FramePacer pacer(kStart);
  pacer.set_period(milliseconds(10));
  EXPECT_TRUE(pacer.Due(kStart));  // the first frame at once
  pacer.Refreshed(kStart);
  EXPECT_FALSE(pacer.Due(kStart + milliseconds(9)));
  EXPECT_TRUE(pacer.Due(kStart + milliseconds(10)));
}

TEST(FramePacer, WhatChangesThePicture) {
  struct Case {
    const char* what;
    Picture now;
    bool changed, page;
  };
  Picture shown = Page(5);
  shown.pointer = true;
  shown.px = 10;
  shown.py = 20;
  auto with = [&](auto edit) {
    Picture p = shown;
    edit(p);
    return p;
  };
  const Case cases[] = {
      {"the same", shown, false, false},
      {"new drawing", with([](Picture& p) { p.generation = 6; }), true, true},
      {"a latched page", with([](Picture& p) { p.latched = true; }), true,
       true},
      {"pointer hidden", with([](Picture& p) { p.pointer = false; }), true,
       false},
      {"pointer moved", with([](Picture& p) { p.px = 11; }), true, false},
      {"a blinking mode in the same phase",
       with([](Picture& p) { p.blinks = true; }), false, false},
  };
  for (const Case& c : cases) {
    FramePacer pacer(kStart);
    pacer.PageShown(shown.generation, true);
    pacer.PointerShown(shown.pointer, shown.px, shown.py);
    pacer.WindowDrawn();
    EXPECT_EQ(pacer.Changed(c.now, kStart), c.changed) << c.what;
    EXPECT_EQ(pacer.PageChanged(c.now, kStart), c.page) << c.what;
  }
  // A hidden pointer's moves show nothing.
  FramePacer pacer(kStart);
  pacer.PageShown(1, true);
  pacer.PointerShown(false, 0, 0);
  pacer.WindowDrawn();
  Picture moved = Page(1);
  moved.px = 100;
  EXPECT_FALSE(pacer.Changed(moved, kStart));
  pacer.WindowDirty();
  EXPECT_TRUE(pacer.Changed(moved, kStart));
}

TEST(FramePacer, BlinkPhaseIsSixteenFramesAt70Hz) {
  FramePacer pacer(kStart);
  pacer.PageShown(1, true);
  pacer.PointerShown(false, 0, 0);
  pacer.WindowDrawn();
  Picture text = Page(1);
  const auto off = kStart + milliseconds(229);  // 16/70 s = 228.6 ms
  EXPECT_TRUE(pacer.BlinkOn(kStart + milliseconds(228)));
  EXPECT_FALSE(pacer.BlinkOn(off));
  EXPECT_TRUE(pacer.BlinkOn(kStart + milliseconds(458)));
  EXPECT_FALSE(pacer.Changed(text, off));  // the mode does not blink
  text.blinks = true;
  EXPECT_TRUE(pacer.Changed(text, off));
  EXPECT_TRUE(pacer.PageChanged(text, off));
}

TEST(FramePacer, NapsGrowWhileTheProgramWaits) {
  FramePacer pacer(kStart);
  pacer.PageShown(1, true);
  pacer.PointerShown(false, 0, 0);
  pacer.WindowDrawn();
  const Picture still = Page(1);
  const auto t0 = kStart + milliseconds(1000);
  EXPECT_EQ(pacer.Wake(t0, still), t0 + milliseconds(1));
  const auto t1 = t0 + milliseconds(150);
  EXPECT_EQ(pacer.Wake(t1, still), t1 + milliseconds(4));
  const auto t2 = t0 + milliseconds(600);
  EXPECT_EQ(pacer.Wake(t2, still), t2 + milliseconds(10));
  // A key wait: once waiting a while, as long as the host asks.
  EXPECT_EQ(pacer.Wake(t2, still, milliseconds(1000)), t2 + milliseconds(1000));
  pacer.Busy();  // input came: short naps again
  const auto t3 = t2 + milliseconds(1);
  EXPECT_EQ(pacer.Wake(t3, still), t3 + milliseconds(1));
  EXPECT_EQ(pacer.Wake(t3, still, milliseconds(1000)), t3 + milliseconds(1));
}

TEST(FramePacer, WakesForADueFrameAndTheNextBlink) {
  FramePacer pacer(kStart);
  pacer.set_period(milliseconds(16));
  pacer.PageShown(1, true);
  pacer.PointerShown(false, 0, 0);
  pacer.WindowDrawn();
  const auto t0 = kStart + milliseconds(2000);
  pacer.Wake(t0 - milliseconds(600), Page(1));  // waiting a while: 10 ms naps
  pacer.Refreshed(t0 - milliseconds(12));
  // Something new to show: at the refresh, 4 ms away.
  EXPECT_EQ(pacer.Wake(t0, Page(2)), t0 + milliseconds(4));
  // Nothing new: the full nap.
  EXPECT_EQ(pacer.Wake(t0, Page(1)), t0 + milliseconds(10));
  // A long nap still ends at the refresh of something new.
  EXPECT_EQ(pacer.Wake(t0, Page(2), std::chrono::seconds(1)), t0 + milliseconds(4));
  // A blinking mode wakes at the next phase change: 9 half periods after
  // the start is 2057.1 ms.
  Picture blinking = Page(1);
  blinking.blinks = true;
  const auto t1 = kStart + milliseconds(2050);
  pacer.Refreshed(t1);
  const auto wake = pacer.Wake(t1, blinking);
  EXPECT_GT(wake, t1 + milliseconds(7));
  EXPECT_LT(wake, t1 + milliseconds(8));
  EXPECT_EQ(pacer.Wake(t1, blinking, std::chrono::seconds(1)), wake);
}

}  // namespace
}  // namespace hosts
