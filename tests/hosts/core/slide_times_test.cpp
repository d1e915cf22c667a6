// --slide-seconds on the recording's clock: long waits shortened, short
// ones kept, a window's waits ended by what the program does next.
#include "hosts/core/slide_times.h"

#include <gtest/gtest.h>

#include <vector>

namespace hosts {
namespace {

using platform::Service;
using platform::WaitKind;

TEST(SlideTimesTest, AWaitLongerThanTheSlideTimeLastsIt) {
  SlideTimes times(2);
  times.WaitBegins(WaitKind::kTimed, 1);  // SLEEP 10, ended at 11
  EXPECT_EQ(times.Show(2.5), 2.5);
  EXPECT_EQ(times.Show(5), 3);  // the open wait stops at its slide time
  EXPECT_FALSE(times.Overdue(3));
  EXPECT_TRUE(times.Overdue(3.001));
  times.Turn(11, Service::kClock, false);  // still waiting
  EXPECT_EQ(times.Show(11), 3);
  times.Turn(11, Service::kKeyboard, false);  // the program goes on
  EXPECT_EQ(times.Show(11), 3);
  EXPECT_EQ(times.Show(12), 4);
  times.WaitBegins(WaitKind::kTimed, 12);  // SLEEP 0.5: as it is
  times.WaitBegins(WaitKind::kTimed, 12.5);
  EXPECT_EQ(times.Show(12.5), 4.5);
  times.WaitEnds(13);  // a headless wait ended early by Overdue
  EXPECT_EQ(times.Show(13), 5);
}

TEST(SlideTimesTest, AKeyWaitEndsWhenTheMachineWaitsNoMore) {
  SlideTimes times(1);
  times.WaitBegins(WaitKind::kKey, 0);
  times.Turn(5, Service::kKeyboard, true);  // polling for the key
  times.Turn(9, Service::kMouse, true);
  EXPECT_FALSE(times.Overdue(9));  // a key wait is never ended early
  EXPECT_EQ(times.Show(9), 1);
  times.Turn(10, Service::kKeyboard, false);  // the key was taken
  EXPECT_EQ(times.Show(10), 1);
  EXPECT_EQ(times.Show(10.25), 1.25);
}

TEST(SlideTimesTest, OffKeepsEveryTime) {
  for (double seconds : {0.0, -1.0}) {
    SlideTimes times(seconds);
    EXPECT_FALSE(times.on());
    times.WaitBegins(WaitKind::kTimed, 0);
    EXPECT_FALSE(times.Overdue(1e9));
    times.Turn(100, Service::kKeyboard, false);
    EXPECT_EQ(times.Show(100), 100);
  }
}

// The observer passes each call on at the recording's time.
TEST(SlideTimesTest, TheObserverIsToldTheRecordingsTimes) {
  struct Log : FrameObserver {
    std::vector<double> times;
    void Frame(const platform::Image&, double t) override { times.push_back(t); }
    void WaitBegins(double t) override { times.push_back(t); }
    void Beep(double t, double, double) override { times.push_back(t); }
    void Finish(double t) override { times.push_back(t); }
  } log;
  SlideTimes times(2);
  SlideTimesObserver observer(times, log);
  times.WaitBegins(WaitKind::kTimed, 1);
  observer.WaitBegins(1);
  observer.Frame(platform::Image{}, 4);  // a blink phase in the wait
  times.Turn(11, Service::kKeyboard, false);
  observer.Beep(11.5, 440, 0.2);
  observer.Finish(12);
  EXPECT_EQ(log.times, (std::vector<double>{1, 3, 3.5, 4}));
}

// A handout's text layer reaches it through the observer: the display is
// asked to keep text for it, and the runs are passed on.
TEST(SlideTimesTest, TheObserverPassesTheShownTextOn) {
  struct Reader : FrameObserver {
    std::vector<platform::TextRun> runs;
    bool wants_text() const override { return true; }
    void ShownText(const std::vector<platform::TextRun>& r) override { runs = r; }
    void Frame(const platform::Image&, double) override {}
    void WaitBegins(double) override {}
    void Beep(double, double, double) override {}
    void Finish(double) override {}
  } reader;
  SlideTimes times(2);
  SlideTimesObserver observer(times, reader);
  EXPECT_TRUE(observer.wants_text());
  platform::TextRun run;
  run.text = "Slide 1";
  observer.ShownText({run});
  ASSERT_EQ(reader.runs.size(), 1u);
  EXPECT_EQ(reader.runs[0].text, "Slide 1");
}

}  // namespace
}  // namespace hosts
