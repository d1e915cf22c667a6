// Going back to a slide: the replay host ends every wait at once and hands
// over at the target slide.
#include "hosts/headless/replay_host.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace hosts {
namespace {

TEST(ReplayHostTest, EndsEveryWaitAndHandsOverAtTheTargetSlide) {
  platform::Machine machine;
  platform::HostPort port(machine);
  port.display().DropLatch();
  int arrived_at = -1;
  double arrived_time = -1;
  ReplayHost replay(
      port, 2,
      [&](const SlideTracker& slides, double now, platform::WaitKind) {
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
      [&](const SlideTracker& slides, double, platform::WaitKind kind) {
        arrived_at = slides.count();
        EXPECT_EQ(kind, platform::WaitKind::kKey);
      });
  machine.WaitBegins(
      platform::WaitKind::kKey);  // slide 1, the last: the script has changed
  for (int i = 0; i < 2000 && arrived_at < 0; ++i) machine.KeyRead();
  EXPECT_EQ(arrived_at, 1);
}

}  // namespace
}  // namespace hosts
