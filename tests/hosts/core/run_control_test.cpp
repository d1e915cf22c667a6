// Run control without a window: slides and their merging, which slide a
// key replays to, which keys reach the program, the loop's and the watch's
// timing.
#include "hosts/core/run_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "platform/display.h"

namespace hosts {
namespace {

platform::FrameSource Screen(int mode, uint8_t fill, uint8_t register0 = 0) {
  platform::FrameSource f;
  f.mode = platform::FindMode(mode);
  f.page.assign(64, fill);
  f.registers[0] = register0;
  return f;
}

TEST(SlideTrackerTest, ConsecutiveIdenticalScreensAreOneSlide) {
  platform::FrameSource a = Screen(9, 1), b = Screen(9, 2);
  platform::FrameSource a_other_palette = Screen(9, 1, 5);
  platform::FrameSource a_in_mode_12 = Screen(12, 1);
  platform::FrameSource dac_changed = Screen(9, 1);
  dac_changed.dac[7] = platform::Rgb{1, 2, 3};  // not shown in a 16-colour mode
  struct {
    const platform::FrameSource* screen;
    bool is_new;
    int count;
  } steps[] = {
      {&a, true, 1}, {&a, false, 1},           {&b, true, 2},
      {&a, true, 3}, {&dac_changed, false, 3}, {&a_other_palette, true, 4},
      {&a, true, 5}, {&a_in_mode_12, true, 6},
  };
  SlideTracker slides;
  EXPECT_EQ(slides.count(), 0);
  int i = 0;
  for (const auto& step : steps) {
    EXPECT_EQ(slides.WaitBegins(*step.screen), step.is_new) << "step " << i;
    EXPECT_EQ(slides.count(), step.count) << "step " << i;
    ++i;
  }
}

TEST(SlideTrackerTest, DacCountsInTheTwoHundredFiftySixColourMode) {
  platform::FrameSource a = Screen(13, 1), b = Screen(13, 1);
  b.dac[7] = platform::Rgb{1, 2, 3};
  SlideTracker slides;
  slides.WaitBegins(a);
  EXPECT_TRUE(slides.WaitBegins(b));
}

TEST(SlideTrackerTest, ReplayTargets) {
  using K = PresenterKey;
  struct { K key; int current, target; } cases[] = {
      {K::kBack, 0, 0}, {K::kBack, 1, 1}, {K::kBack, 2, 1}, {K::kBack, 7, 6},
      {K::kFirst, 0, 0}, {K::kFirst, 1, 1}, {K::kFirst, 9, 1},
      {K::kNext, 3, 0}, {K::kEnd, 3, 0}, {K::kNone, 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplayTarget(c.key, c.current), c.target)
        << int(c.key) << " from " << c.current;
}

using Ask = RunControl::Ask;

RunMode Present() {
  RunMode mode;
  mode.present = true;
  return mode;
}

TEST(RunControlTest, PresentKeysInASleepAndAtTheFinalKeyWait) {
  RunControl rc(Present());
  auto now = RunControl::Clock::now();
  rc.RunBegins(false);
  // Drawing before the first wait: typed keys are dropped.
  rc.Turn(platform::Service::kClock);
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_FALSE(rc.keys_reach_program());
  EXPECT_TRUE(rc.Key(PresenterKey::kBack));  // no slide yet: nothing
  EXPECT_EQ(rc.Poll(0, now), Ask::kNone);

  // Slide 1, a SLEEP: keys dropped, Next ends the wait.
  rc.WaitBegins(Screen(9, 1), 1.0, platform::WaitKind::kTimed);
  rc.Turn(platform::Service::kClock);
  EXPECT_FALSE(rc.keys_reach_program());
  EXPECT_FALSE(rc.wait_ended());
  EXPECT_TRUE(rc.Key(PresenterKey::kNext));
  EXPECT_TRUE(rc.wait_ended());
  EXPECT_EQ(rc.Poll(1.5, now), Ask::kNone);

  // Slide 2, another SLEEP: the new wait has not ended.
  rc.WaitBegins(Screen(9, 2), 2.0, platform::WaitKind::kTimed);
  EXPECT_FALSE(rc.wait_ended());
  rc.Turn(platform::Service::kClock);
  EXPECT_TRUE(rc.Key(PresenterKey::kBack));
  EXPECT_EQ(rc.Poll(2.5, now), Ask::kAgain);
  EXPECT_EQ(rc.again().slide, 1);
  EXPECT_FALSE(rc.again().repeat);
  EXPECT_EQ(rc.Poll(2.5, now), Ask::kNone);  // asked once

  // Slide 3, the final key wait: keys reach the program, and so does Next.
  rc.WaitBegins(Screen(9, 3), 3.0, platform::WaitKind::kKey);
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_TRUE(rc.keys_reach_program());
  EXPECT_FALSE(rc.Key(PresenterKey::kNext));
  EXPECT_TRUE(rc.Key(PresenterKey::kFirst));
  EXPECT_EQ(rc.Poll(3.5, now), Ask::kAgain);
  EXPECT_EQ(rc.again().slide, 1);
  EXPECT_TRUE(rc.Key(PresenterKey::kEnd));
  EXPECT_EQ(rc.Poll(3.5, now), Ask::kEnd);
}

TEST(RunControlTest, AnErrorReportsKeyWaitTakesKeys) {
  // Key reads that are no key wait (a pause a key may cut, between clock
  // reads) take no keys; the report's key wait does, once under way.
  RunControl rc(Present());
  rc.RunBegins(false);
  rc.Turn(platform::Service::kKeyboard);
  rc.Turn(platform::Service::kClock);
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_FALSE(rc.keys_reach_program());
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_FALSE(rc.keys_reach_program());
  rc.WaitBegins(Screen(9, 4), 1.0, platform::WaitKind::kKey);
  EXPECT_FALSE(rc.keys_reach_program());
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_TRUE(rc.keys_reach_program());
}

TEST(RunControlTest, LoopPlaysAgainAfterTheHoldAtTheFinalKeyWaitOnly) {
  RunMode mode;
  mode.loop = true;
  mode.hold = 5;
  RunControl rc(mode);
  auto now = RunControl::Clock::now();
  rc.RunBegins(false);
  rc.WaitBegins(Screen(9, 1), 10.0, platform::WaitKind::kTimed);  // a SLEEP
  rc.Turn(platform::Service::kClock);
  EXPECT_EQ(rc.Poll(100.0, now), Ask::kNone);
  EXPECT_FALSE(rc.Key(PresenterKey::kNext));  // no presenter keys
  EXPECT_FALSE(rc.Key(PresenterKey::kBack));
  rc.WaitBegins(Screen(9, 2), 200.0,
                platform::WaitKind::kKey);  // the final key wait
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_EQ(rc.Poll(204.9, now), Ask::kNone);
  EXPECT_EQ(rc.Poll(205.0, now), Ask::kAgain);
  EXPECT_EQ(rc.again().slide, 0);
  EXPECT_TRUE(rc.again().repeat);
  EXPECT_TRUE(rc.Key(PresenterKey::kEnd));
}

TEST(RunControlTest, WatchAloneLeavesKeysToTheProgramUntilItHolds) {
  RunMode mode;
  mode.watch = true;
  RunControl rc(mode, [](RunControl::Clock::time_point) { return false; });
  rc.RunBegins(true);
  rc.WaitBegins(Screen(9, 1), 0, platform::WaitKind::kTimed);
  rc.Turn(platform::Service::kClock);
  EXPECT_TRUE(rc.keys_reach_program());
  EXPECT_FALSE(rc.Key(PresenterKey::kEnd));
  EXPECT_FALSE(rc.Key(PresenterKey::kNext));
  rc.Holding();
  EXPECT_TRUE(rc.Key(PresenterKey::kEnd));
  EXPECT_EQ(rc.Poll(0, RunControl::Clock::now()), Ask::kEnd);
}

TEST(RunControlTest, WindowTitles) {
  struct { const char* file; int slide, total; const char* title; } cases[] = {
      {"talk.wex", 0, 0, "talk.wex - WexaBASIC"},
      {"talk.wex", 3, 0, "talk.wex - slide 3 - WexaBASIC"},
      {"talk.wex", 3, 6, "talk.wex - slide 3 of 6 - WexaBASIC"},
      {"talk.wex", 6, 6, "talk.wex - slide 6 of 6 - WexaBASIC"},
      {"", 0, 0, "WexaBASIC"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowTitle(c.file, c.slide, c.total, "WexaBASIC"), c.title);
}

// A run again, replayed up to slide 2 of screens 1, 2: the replay hands
// the window its slides at that slide's SLEEP.
void ReplayedToSlide2(RunControl& rc) {
  rc.RunBegins(false);
  SlideTracker replayed;
  replayed.WaitBegins(Screen(9, 1));
  replayed.WaitBegins(Screen(9, 2));
  rc.slides() = replayed;
  rc.WaitOpened(2.0, platform::WaitKind::kTimed);
}

TEST(RunControlTest, TheTitleCountsSlidesOnceTheShowHasEnded) {
  RunMode mode = Present();
  mode.file = "talk.wex";
  RunControl rc(mode);
  auto now = RunControl::Clock::now();
  rc.RunBegins(false);
  EXPECT_EQ(rc.Title(), "talk.wex - WexaBASIC");  // the loading screen
  rc.WaitBegins(Screen(9, 1), 1.0, platform::WaitKind::kTimed);
  rc.WaitBegins(Screen(9, 2), 2.0, platform::WaitKind::kTimed);
  EXPECT_EQ(rc.Title(), "talk.wex - slide 2 - WexaBASIC");
  rc.WaitBegins(Screen(9, 3), 3.0, platform::WaitKind::kKey);  // the last
  EXPECT_EQ(rc.Title(), "talk.wex - slide 3 of 3 - WexaBASIC");
  // Back to slide 2: the replay hands over with its slides; the count stays.
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_TRUE(rc.Key(PresenterKey::kBack));
  EXPECT_EQ(rc.Poll(3.5, now), Ask::kAgain);
  ReplayedToSlide2(rc);
  EXPECT_EQ(rc.Title(), "talk.wex - slide 2 of 3 - WexaBASIC");
  // Without --present the title names the file alone.
  mode.present = false;
  mode.loop = true;
  RunControl looping(mode);
  looping.WaitBegins(Screen(9, 1), 1.0, platform::WaitKind::kKey);
  EXPECT_EQ(looping.Title(), "talk.wex - WexaBASIC");
}

TEST(RunControlTest, ASaveReturnsToTheSlideShownWhenPresenting) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "--watch --present" : "--watch");
    RunMode mode;
    mode.present = present;
    mode.watch = true;
    bool saved = false;
    RunControl rc(mode, [&](RunControl::Clock::time_point) { return saved; });
    auto now = RunControl::Clock::now();
    rc.RunBegins(false);
    rc.WaitBegins(Screen(9, 1), 1.0, platform::WaitKind::kTimed);
    rc.WaitBegins(Screen(9, 2), 2.0, platform::WaitKind::kTimed);
    rc.WaitBegins(Screen(9, 3), 3.0, platform::WaitKind::kKey);
    rc.Turn(platform::Service::kKeyboard);
    EXPECT_TRUE(rc.Key(PresenterKey::kBack) == present);
    if (present) {  // back at slide 2 when the file is saved
      EXPECT_EQ(rc.Poll(3.5, now), Ask::kAgain);
      ReplayedToSlide2(rc);
    }
    saved = true;
    EXPECT_EQ(rc.Poll(4.0, now), Ask::kAgain);
    EXPECT_EQ(rc.again().slide, present ? 2 : 0);
    EXPECT_TRUE(rc.again().repeat);
    EXPECT_TRUE(rc.again().saved);  // the new script's messages are shown
    EXPECT_EQ(rc.total(), 0);       // the script may have other slides now
  }
}

TEST(RunControlTest, NextPollIsTheLoopsHoldOrTheWatchsLook) {
  RunMode loop;
  loop.loop = true;
  loop.hold = 5;
  RunControl rc(loop);
  rc.RunBegins(false);
  rc.WaitBegins(Screen(9, 1), 1.0, platform::WaitKind::kTimed);
  rc.Turn(platform::Service::kClock);
  EXPECT_EQ(rc.NextPoll(2.0), std::numeric_limits<double>::infinity());
  rc.WaitBegins(Screen(9, 2), 10.0, platform::WaitKind::kKey);
  rc.Turn(platform::Service::kKeyboard);
  EXPECT_DOUBLE_EQ(rc.NextPoll(12.0), 3.0);
  EXPECT_DOUBLE_EQ(rc.NextPoll(16.0), 0.0);
  RunMode watch;
  watch.watch = true;
  RunControl watching(watch, [](RunControl::Clock::time_point) { return false; });
  EXPECT_DOUBLE_EQ(watching.NextPoll(0), RunControl::kWatchEvery);
  EXPECT_EQ(RunControl(Present()).NextPoll(0),
            std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace hosts
