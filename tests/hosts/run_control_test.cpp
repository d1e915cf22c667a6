// Run control without a window: slides and their merging, which slide a
// key replays to, which keys reach the program, the loop's and the watch's
// timing, and the replay host's hand-over.
#include "platform/hosts/key_translator.h"
#include "platform/hosts/run_control.h"
#include "platform/hosts/sdl_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/hosts/file_watch.h"
#include "platform/hosts/host_options.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace platform::hosts {
namespace {

// Makes just enough of a screen to be compared: a mode, a small page of one value and one palette
// register. Two calls with the same arguments give equal screens.
FrameSource Screen(int mode, uint8_t fill, uint8_t register0 = 0) {
  FrameSource f;
  f.mode = FindMode(mode);
  f.page.assign(64, fill);
  f.registers[0] = register0;
  return f;
}

// Only the slide just before counts for merging: a, b, a makes three slides, though the third
// looks like the first. A changed palette register or another mode with the same page bytes also
// makes a new slide.
TEST(SlideTrackerTest, ConsecutiveIdenticalScreensAreOneSlide) {
  FrameSource a = Screen(9, 1), b = Screen(9, 2);
  FrameSource a_other_palette = Screen(9, 1, 5);
  FrameSource a_in_mode_12 = Screen(12, 1);
  FrameSource dac_changed = Screen(9, 1);
  dac_changed.dac[7] = Rgb{1, 2, 3};  // not shown in a 16-colour mode
  // Each step gives the answer WaitBegins must return and the count after it. All steps run on one
  // tracker, so their order is part of the test.
  struct { const FrameSource* screen; bool is_new; int count; } steps[] = {
      {&a, true, 1},  {&a, false, 1}, {&b, true, 2},
      {&a, true, 3},  {&dac_changed, false, 3},
      {&a_other_palette, true, 4}, {&a, true, 5},
      {&a_in_mode_12, true, 6},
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

// The same DAC change that was ignored in mode 9 makes a new slide here, because mode 13 shows its
// colours through the DAC.
TEST(SlideTrackerTest, DacCountsInTheTwoHundredFiftySixColourMode) {
  FrameSource a = Screen(13, 1), b = Screen(13, 1);
  b.dac[7] = Rgb{1, 2, 3};
  SlideTracker slides;
  slides.WaitBegins(a);
  EXPECT_TRUE(slides.WaitBegins(b));
}

// Target 0 means no replay. Back goes one slide down but not below 1, so 7 gives 6 and 1 gives 1
// again; before the first slide, at 0, there is nothing to go back to.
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

// A key with Ctrl, Alt or the GUI key held is no presenter key, so such combinations keep their
// other meanings.
TEST(RunControlTest, PresenterKeysOfTheKeyboard) {
  using K = PresenterKey;
  struct { SDL_Scancode code; Uint16 mods; K key; } cases[] = {
      {SDL_SCANCODE_SPACE, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_RIGHT, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_RETURN, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_LEFT, KMOD_NONE, K::kBack},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, K::kBack},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, K::kBack},
      {SDL_SCANCODE_HOME, KMOD_NONE, K::kFirst},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, K::kEnd},
      {SDL_SCANCODE_A, KMOD_NONE, K::kNone},
      {SDL_SCANCODE_RIGHT, KMOD_LCTRL, K::kNone},
      {SDL_SCANCODE_RETURN, KMOD_RALT, K::kNone},
      {SDL_SCANCODE_SPACE, KMOD_LGUI, K::kNone},
  };
  for (const auto& c : cases) {
    SDL_KeyboardEvent e{};
    e.keysym.scancode = c.code;
    e.keysym.mod = c.mods;
    // The SDL event is reduced to a press first; the presenter lookup works on that press and not
    // on the event.
    EXPECT_EQ(PresenterKeyOf(PressOf(e)), c.key) << int(c.code);
  }
}

using Ask = RunControl::Ask;

RunMode Present() {
  RunMode mode;
  mode.present = true;
  return mode;
}

// Plays the part of the run and the window together: WaitBegins and Turn report what the program
// does, Key reports a key press, and Poll asks what the window should do next. Key returns true
// when run control keeps the key and false when it is left to the program. The waits build on each
// other, so the steps cannot be reordered.
TEST(RunControlTest, PresentKeysInASleepAndAtTheFinalKeyWait) {
  RunControl rc(Present());
  auto now = RunControl::Clock::now();
  rc.RunBegins(false);
  // Drawing before the first wait: typed keys are dropped.
  rc.Turn(Service::kClock);
  // A key read alone does not let keys through; no key wait has begun yet.
  rc.Turn(Service::kKeyboard);
  EXPECT_FALSE(rc.keys_reach_program());
  EXPECT_TRUE(rc.Key(PresenterKey::kBack));  // no slide yet: nothing
  EXPECT_EQ(rc.Poll(0, now), Ask::kNone);

  // Slide 1, a SLEEP: keys dropped, Next ends the wait.
  rc.WaitBegins(Screen(9, 1), 1.0, WaitKind::kTimed);
  rc.Turn(Service::kClock);
  EXPECT_FALSE(rc.keys_reach_program());
  EXPECT_FALSE(rc.wait_ended());
  EXPECT_TRUE(rc.Key(PresenterKey::kNext));
  // Next asks for nothing through Poll. It only marks the wait as ended, and the program goes on
  // by itself.
  EXPECT_TRUE(rc.wait_ended());
  EXPECT_EQ(rc.Poll(1.5, now), Ask::kNone);

  // Slide 2, another SLEEP: the new wait has not ended.
  rc.WaitBegins(Screen(9, 2), 2.0, WaitKind::kTimed);
  // The mark must be cleared by each new wait, or one Next would run through all the slides after
  // it.
  EXPECT_FALSE(rc.wait_ended());
  rc.Turn(Service::kClock);
  EXPECT_TRUE(rc.Key(PresenterKey::kBack));
  // Back on slide 2 asks for a new run up to slide 1. The answer is given once; a second Poll
  // finds nothing, so one key cannot start two replays.
  EXPECT_EQ(rc.Poll(2.5, now), Ask::kAgain);
  EXPECT_EQ(rc.again().slide, 1);
  EXPECT_FALSE(rc.again().repeat);
  EXPECT_EQ(rc.Poll(2.5, now), Ask::kNone);  // asked once

  // Slide 3, the final key wait: keys reach the program, and so does Next.
  rc.WaitBegins(Screen(9, 3), 3.0, WaitKind::kKey);
  rc.Turn(Service::kKeyboard);
  EXPECT_TRUE(rc.keys_reach_program());
  // At the key wait Next is not kept: it goes to the program as an ordinary key and ends the wait
  // that way. Back, First and End are for run control even here.
  EXPECT_FALSE(rc.Key(PresenterKey::kNext));
  EXPECT_TRUE(rc.Key(PresenterKey::kFirst));
  EXPECT_EQ(rc.Poll(3.5, now), Ask::kAgain);
  // First goes to slide 1 from slide 3, where Back would give 2.
  EXPECT_EQ(rc.again().slide, 1);
  EXPECT_TRUE(rc.Key(PresenterKey::kEnd));
  EXPECT_EQ(rc.Poll(3.5, now), Ask::kEnd);
}

TEST(RunControlTest, AnErrorReportsKeyWaitTakesKeys) {
  // Key reads that are no key wait (a pause a key may cut, between clock
  // reads) take no keys; the report's key wait does, once under way.
  RunControl rc(Present());
  // The reads alternate with a clock read and then come twice in a row, and still no keys pass,
  // because no wait of kind kKey was announced.
  rc.RunBegins(false);
  rc.Turn(Service::kKeyboard);
  rc.Turn(Service::kClock);
  rc.Turn(Service::kKeyboard);
  EXPECT_FALSE(rc.keys_reach_program());
  rc.Turn(Service::kKeyboard);
  EXPECT_FALSE(rc.keys_reach_program());
  rc.WaitBegins(Screen(9, 4), 1.0, WaitKind::kKey);
  // The announcement is not enough either: the gate opens at the first keyboard turn after it.
  EXPECT_FALSE(rc.keys_reach_program());
  rc.Turn(Service::kKeyboard);
  EXPECT_TRUE(rc.keys_reach_program());
}

// The hold is counted from the start of the key wait in the run's own seconds, the first argument
// of Poll: begun at 200 with a hold of 5, it is not over at 204.9 and is over at 205.0. The timed
// wait begun at 10 asks for nothing even 90 seconds later.
TEST(RunControlTest, LoopPlaysAgainAfterTheHoldAtTheFinalKeyWaitOnly) {
  RunMode mode;
  mode.loop = true;
  mode.hold = 5;
  RunControl rc(mode);
  auto now = RunControl::Clock::now();
  rc.RunBegins(false);
  rc.WaitBegins(Screen(9, 1), 10.0, WaitKind::kTimed);  // a SLEEP
  rc.Turn(Service::kClock);
  EXPECT_EQ(rc.Poll(100.0, now), Ask::kNone);
  EXPECT_FALSE(rc.Key(PresenterKey::kNext));  // no presenter keys
  EXPECT_FALSE(rc.Key(PresenterKey::kBack));
  rc.WaitBegins(Screen(9, 2), 200.0, WaitKind::kKey);  // the final key wait
  rc.Turn(Service::kKeyboard);
  EXPECT_EQ(rc.Poll(204.9, now), Ask::kNone);
  EXPECT_EQ(rc.Poll(205.0, now), Ask::kAgain);
  // Slide 0 means from the beginning with no slide to stop at, and repeat tells this apart from a
  // replay asked for by a key.
  EXPECT_EQ(rc.again().slide, 0);
  EXPECT_TRUE(rc.again().repeat);
  // End is kept in loop mode too, though Next and Back are not.
  EXPECT_TRUE(rc.Key(PresenterKey::kEnd));
}

TEST(RunControlTest, WatchAloneLeavesKeysToTheProgramUntilItHolds) {
  RunMode mode;
  mode.watch = true;
  // Stands in for the file watch and reports no save, so any request from Poll must come from a
  // key.
  RunControl rc(mode, [](RunControl::Clock::time_point) { return false; });
  rc.RunBegins(true);
  rc.WaitBegins(Screen(9, 1), 0, WaitKind::kTimed);
  rc.Turn(Service::kClock);
  EXPECT_TRUE(rc.keys_reach_program());
  EXPECT_FALSE(rc.Key(PresenterKey::kEnd));
  EXPECT_FALSE(rc.Key(PresenterKey::kNext));
  // From here on run control takes End itself; before this call the same key was left to the
  // program.
  rc.Holding();
  EXPECT_TRUE(rc.Key(PresenterKey::kEnd));
  EXPECT_EQ(rc.Poll(0, RunControl::Clock::now()), Ask::kEnd);
}

// Time is passed in and moved by hand, so the test never sleeps; only the file is real. The change
// is first seen at 600 ms, is still too fresh at 700, and counts at 850, 250 ms after it was seen.
TEST(FileWatchTest, ASaveCountsOnceWhenTheFileHoldsStill) {
  namespace fs = std::filesystem;
  using std::chrono::milliseconds;
  test_support::TempDir dir;
  fs::path file = dir / "deck.wex";
  // The temporary stream closes at the end of the statement, so the whole text is in the file
  // before the watch looks again.
  auto write = [&](const char* text) { std::ofstream(file) << text; };
  write("CLS\r\n");
  auto t = FileWatch::Clock::now();
  FileWatch watch(file.string(), t);
  t += milliseconds(500);
  EXPECT_FALSE(watch.Saved(t));  // unchanged

  // The new length makes the change visible even where both writes get the same file time.
  write("CLS\r\nBEEP\r\n");  // a save (a new size)
  t += milliseconds(100);
  EXPECT_FALSE(watch.Saved(t));  // just changed: not yet
  t += milliseconds(100);
  EXPECT_FALSE(watch.Saved(t));
  t += milliseconds(150);
  EXPECT_TRUE(watch.Saved(t));   // held still for the settle time
  t += milliseconds(500);
  EXPECT_FALSE(watch.Saved(t));  // once

  fs::remove(file);  // an editor replacing it: missing for a while
  // A missing file is no save, however long it is gone: five looks cover 750 ms.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(watch.Saved(t += milliseconds(150)));
  write("");  // back, empty
  // The returned file starts a new settling time at this look, and 250 ms later it counts,
  // although it is empty.
  EXPECT_FALSE(watch.Saved(t += milliseconds(150)));
  EXPECT_TRUE(watch.Saved(t += milliseconds(250)));
  EXPECT_FALSE(watch.Saved(t + milliseconds(10)));  // looked at too soon
}

TEST(ReplayHostTest, EndsEveryWaitAndHandsOverAtTheTargetSlide) {
  Machine machine;
  HostPort port(machine);
  port.display().DropLatch();
  // Stays -1 until the callback runs, so the checks can tell no hand-over yet from one at a slide.
  int arrived_at = -1;
  double arrived_time = -1;
  ReplayHost replay(port, 2,
                    [&](const SlideTracker& slides, double now, WaitKind) {
                      arrived_at = slides.count();
                      arrived_time = now;
                    });
  Display& d = machine.display();
  d.SetMode(9);
  machine.WaitBegins(WaitKind::kTimed);  // slide 1
  // The wait is over as soon as it is asked about, so the replay does not sit through the
  // program's pauses.
  EXPECT_TRUE(machine.WaitEnded());
  machine.Beep();        // silent, on the virtual clock
  machine.WaitBegins(WaitKind::kTimed);  // the same screen: still slide 1
  EXPECT_EQ(arrived_at, -1);
  // Changes the page, so the next wait is a new slide; without it the count would stay at 1 and
  // the target 2 would not be reached.
  d.FloodFill(0, 0, 3);
  machine.WaitBegins(WaitKind::kTimed);  // slide 2: the window takes over
  EXPECT_EQ(arrived_at, 2);
  EXPECT_GT(arrived_time, 0.3);
  EXPECT_TRUE(replay.arrived());
  // The replay host has left the port by the time it hands over, so that another host can take its
  // place.
  EXPECT_EQ(port.host(), nullptr);
}

// Target 5 is out of reach: the run stops for a key at slide 1, and no one is there to press it.
// The replay must then hand over where it is, with the kind of wait, instead of reading keys
// forever.
TEST(ReplayHostTest, HandsOverWhenTheRunWaitsForAKeyBeforeTheTarget) {
  Machine machine;
  int arrived_at = -1;
  ReplayHost replay(HostPort(machine), 5,
                    [&](const SlideTracker& slides, double, WaitKind kind) {
                      arrived_at = slides.count();
                      EXPECT_EQ(kind, WaitKind::kKey);
                    });
  machine.WaitBegins(WaitKind::kKey);  // slide 1, the last: the script has changed
  // The hand-over may come only after a number of key reads; the limit of 2000 lets the test fail
  // instead of hanging.
  for (int i = 0; i < 2000 && arrived_at < 0; ++i) machine.KeyRead();
  EXPECT_EQ(arrived_at, 1);
}

TEST(RunControlOptionsTest, ParsedAndRefusedHeadless) {
  // Takes its arguments by value, because argv points into these strings while the parser runs.
  auto parse = [](std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseHostOptions(int(argv.size()), argv.data());
  };
  auto ok = parse({"--present", "--loop", "--hold", "2.5", "--watch",
                   "--fullscreen", "--verbose", "deck"});
  ASSERT_TRUE(std::holds_alternative<HostOptions>(ok));
  const HostOptions& o = std::get<HostOptions>(ok);
  EXPECT_TRUE(o.present && o.loop && o.watch && o.fullscreen && o.verbose);
  EXPECT_EQ(o.hold, 2.5);
  EXPECT_EQ(o.args, std::vector<std::string>{"deck"});
  // No --hold and --hold=0 must stay different: the first leaves the optional empty, the second
  // holds 0.0.
  EXPECT_FALSE(std::get<HostOptions>(parse({"deck"})).hold.has_value());
  EXPECT_EQ(std::get<HostOptions>(parse({"--hold=0", "deck"})).hold, 0.0);

  // Messages are compared whole, so a missing value has its own shorter text than a wrong one. The
  // two --headless cases put the options in either order, and the conflict is found both ways.
  struct { std::vector<std::string> args; const char* error; } bad[] = {
      {{"--hold"}, "option '--hold' needs a number of seconds"},
      {{"--hold", "soon"},
       "option '--hold' needs a number of seconds from 0 to 3600, not 'soon'"},
      {{"--hold=-1"},
       "option '--hold' needs a number of seconds from 0 to 3600, not '-1'"},
      {{"--hold=1", "--hold=2"}, "option '--hold' given twice"},
      {{"--present=yes"}, "option '--present' takes no value"},
      {{"--headless", "--loop"},
       "option '--loop' is for the window, not with '--headless'"},
      {{"--watch", "--headless"},
       "option '--watch' is for the window, not with '--headless'"},
  };
  for (const auto& c : bad) {
    auto r = parse(c.args);
    // Ends the test if the parse succeeded, since std::get on the wrong alternative would throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.error;
    EXPECT_EQ(std::get<std::string>(r), c.error);
  }
}

}  // namespace
}  // namespace platform::hosts
