// Going back to a slide: the replay host ends every wait at once and hands
// over at the target slide; the watch sees a save once the file holds
// still.
#include "app/replay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/file_watch.h"
#include "platform/machine.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

TEST(ReplayHostTest, EndsEveryWaitAndHandsOverAtTheTargetSlide) {
  platform::Machine machine;
  platform::HostPort port(machine);
  port.display().DropLatch();
  int arrived_at = -1;
  double arrived_time = -1;
  ReplayHost replay(
      port, 2,
      [&](const hosts::SlideTracker& slides, double now, platform::WaitKind) {
        arrived_at = slides.count();
        arrived_time = now;
      });
  platform::Display& d = machine.display();
  d.SetMode(9);
  machine.WaitBegins(platform::WaitKind::kTimed);  // slide 1
  EXPECT_TRUE(machine.WaitEnded());
  machine.Beep();        // silent, on the virtual clock
  machine.WaitBegins(
      platform::WaitKind::kTimed);  // the same screen: still slide 1
  EXPECT_EQ(arrived_at, -1);
  d.FloodFill(0, 0, 3);
  machine.WaitBegins(
      platform::WaitKind::kTimed);  // slide 2: the window takes over
  EXPECT_EQ(arrived_at, 2);
  EXPECT_GT(arrived_time, 0.3);
  EXPECT_TRUE(replay.arrived());
  EXPECT_EQ(port.host(), nullptr);
}

TEST(ReplayHostTest, HandsOverWhenTheRunWaitsForAKeyBeforeTheTarget) {
  platform::Machine machine;
  int arrived_at = -1;
  ReplayHost replay(
      platform::HostPort(machine), 5,
      [&](const hosts::SlideTracker& slides, double, platform::WaitKind kind) {
        arrived_at = slides.count();
        EXPECT_EQ(kind, platform::WaitKind::kKey);
      });
  machine.WaitBegins(
      platform::WaitKind::kKey);  // slide 1, the last: the script has changed
  for (int i = 0; i < 2000 && arrived_at < 0; ++i) machine.KeyRead();
  EXPECT_EQ(arrived_at, 1);
}

TEST(FileWatchTest, ASaveCountsOnceWhenTheFileHoldsStill) {
  namespace fs = std::filesystem;
  using std::chrono::milliseconds;
  test_support::TempDir dir;
  fs::path file = dir / "deck.wex";
  auto write = [&](const char* text) { std::ofstream(file) << text; };
  write("CLS\r\n");
  auto t = FileWatch::Clock::now();
  FileWatch watch(file.string(), t);
  t += milliseconds(500);
  EXPECT_FALSE(watch.Saved(t));  // unchanged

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
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(watch.Saved(t += milliseconds(150)));
  write("");  // back, empty
  EXPECT_FALSE(watch.Saved(t += milliseconds(150)));
  EXPECT_TRUE(watch.Saved(t += milliseconds(250)));
  EXPECT_FALSE(watch.Saved(t + milliseconds(10)));  // looked at too soon
}

}  // namespace
}  // namespace app
