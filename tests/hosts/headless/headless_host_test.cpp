#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/png_file.h"
#include "app/services.h"
#include "platform/port/host_port.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

namespace hosts {
namespace {

class HeadlessTest : public ::testing::Test {
 protected:
  void Start(const std::string& events_text) {
    std::istringstream in(events_text);
    host_ = std::make_unique<HeadlessHost>(platform::HostPort(machine_),
                                           app::Shell(),
                                           ParseEvents(in, "t.ev"), "t.ev");
  }

  // Key reads until one gives a key; the key read's result.
  std::string WaitKey() {
    for (int i = 0; i < kForever; ++i)
      if (std::string k = machine_.KeyRead(); !k.empty()) return k;
    ADD_FAILURE() << "no key came";
    return "";
  }
  // More turns than any rule here needs.
  static constexpr int kForever = 10'000'000;

  struct Status {
    int buttons, x, y;
  };
  Status MouseStatus() {
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    machine_.MouseInterrupt(ax, bx, cx, dx);
    return {bx, cx, dx};
  }

  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  test_support::TempDir dir_;

  platform::Machine machine_;
  std::unique_ptr<HeadlessHost> host_;
};

using test_support::Block;
using test_support::DumpImage;

TEST_F(HeadlessTest, EachTurnTakesAtMostOneEventInOrder) {
  Start("key a\nkey b\nshot " + Path("one.png") + "\nkey c\n");
  EXPECT_TRUE(machine_.KeyAvailable());
  EXPECT_EQ(platform::HostPort(machine_).keys_buffered(), 1);
  EXPECT_TRUE(machine_.KeyAvailable());
  EXPECT_EQ(platform::HostPort(machine_).keys_buffered(), 2);
  EXPECT_FALSE(std::filesystem::exists(Path("one.png")));
  machine_.TimeOfDay();  // the shot, at a clock turn
  EXPECT_TRUE(std::filesystem::exists(Path("one.png")));
  EXPECT_EQ(host_->events_left(), 1u);
  EXPECT_EQ(host_->Now(), 0.0);  // taking events costs no time
  EXPECT_EQ(machine_.KeyRead(), "a");  // takes c
  EXPECT_EQ(machine_.KeyRead(), "b");  // from here on 1 ms a turn
  EXPECT_EQ(machine_.KeyRead(), "c");
  EXPECT_EQ(machine_.KeyRead(), "");
  EXPECT_DOUBLE_EQ(host_->Now(), 0.003);
}

TEST_F(HeadlessTest, MouseEventsWaitForAMouseCallAndKeepTheirPlace) {
  machine_.display().SetMode(9);
  Start("move 9999 -5\nkey x\nclick 5 6\n");
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  machine_.MouseInterrupt(ax, bx, cx, dx);  // reset: the mode's range
  for (int i = 0; i < 100; ++i) ASSERT_EQ(machine_.KeyRead(), "");
  auto s = MouseStatus();  // the move, clamped to the screen
  EXPECT_EQ(s.x, 639);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(WaitKey(), "x");
  // A click is three calls: never a press and release in one status.
  s = MouseStatus();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 5);
  EXPECT_EQ(s.y, 6);
  EXPECT_EQ(MouseStatus().buttons, 1);
  EXPECT_EQ(MouseStatus().buttons, 0);
  EXPECT_EQ(host_->events_left(), 0u);
}

TEST_F(HeadlessTest, WaitsCountFromTheEventBefore) {
  Start("wait 2\nkey a\nwait 1\nkey b\n");
  EXPECT_EQ(WaitKey(), "a");
  EXPECT_DOUBLE_EQ(host_->Now(), 2.0);
  EXPECT_NEAR(machine_.TimeOfDay(), 12 * 3600 + 2, 0.06);
  // Half a second of clock reads, then the key wait: b comes 1 s after a.
  while (host_->Now() < 2.5) machine_.Ticks();
  EXPECT_EQ(platform::HostPort(machine_).keys_buffered(), 0);
  EXPECT_EQ(WaitKey(), "b");
  EXPECT_DOUBLE_EQ(host_->Now(), 3.0);
  host_->Beep(900, 0.33);
  EXPECT_DOUBLE_EQ(host_->Now(), 3.33);
}

TEST_F(HeadlessTest, LongClockWaitsJumpButStopAtTheNextEvent) {
  Start("wait 3600\nkey a\n");
  // An hour of clock reads costs few turns and lands on the event exactly.
  int reads = 0;
  while (platform::HostPort(machine_).keys_buffered() == 0 && reads < 100'000) {
    machine_.Ticks();
    ++reads;
  }
  EXPECT_LT(reads, 20'000);
  EXPECT_EQ(WaitKey(), "a");
  EXPECT_NEAR(host_->Now(), 3600.0, 0.002);
  // With nothing left, a wait of a day overshoots by at most 0.1%.
  double start = host_->Now();
  while (host_->Now() - start < 86400) machine_.Ticks();
  EXPECT_LT(host_->Now() - start, 86400 * 1.001);
  // Short waits keep 1 ms steps.
  start = host_->Now();
  machine_.KeyRead();
  while (host_->Now() - start < 0.5) machine_.Ticks();
  EXPECT_NEAR(host_->Now() - start, 0.5, 0.0015);
}

TEST_F(HeadlessTest, AWaitThatNeverEndsClosesTheWindowAfterACentury) {
  Start("");
  int reads = 0;
  try {
    for (; reads < kForever; ++reads) machine_.Ticks();
    FAIL() << "never closed";
  } catch (const platform::WindowClosed&) {
  }
  EXPECT_LT(reads, 100'000);
  EXPECT_GE(host_->Now(), 100.0 * 365 * 86400);
}

TEST_F(HeadlessTest, WindowClosesAfterAMinuteOfPollingWithNothingLeft) {
  Start("key a\n");
  EXPECT_EQ(WaitKey(), "a");
  // Clock reads alone never close it.
  while (host_->Now() < 100) machine_.Ticks();
  double start = host_->Now();
  try {
    for (int i = 0; i < kForever; ++i) {
      machine_.KeyRead();
      MouseStatus();
    }
    FAIL() << "never closed";
  } catch (const platform::WindowClosed&) {
  }
  EXPECT_NEAR(host_->Now() - start, 60.0, 0.002);
}

TEST_F(HeadlessTest, CloseEventEndsTheRun) {
  Start("wait 5\nclose\n");
  EXPECT_THROW(WaitKey(), platform::WindowClosed);
  EXPECT_DOUBLE_EQ(host_->Now(), 5.0);
}

TEST_F(HeadlessTest, AnEventNotTakenInAMinuteFailsWithStatus3) {
  Start("key a\n\nwait 100\nmove 1 2\n");
  EXPECT_EQ(WaitKey(), "a");
  try {
    for (int i = 0; i < kForever; ++i) machine_.KeyRead();  // no mouse calls
    FAIL() << "never gave up";
  } catch (const platform::HostFailure& f) {
    EXPECT_EQ(f.status(), 3);
    EXPECT_EQ(std::string(f.what()),
              "t.ev:4: the program did not take the event 'move 1 2' within "
              "60 seconds");
  }
  // Not counted before it was due.
  EXPECT_NEAR(host_->Now(), 160.0, 0.002);
}

TEST_F(HeadlessTest, KeysBeyondTheBufferWaitInTheHost) {
  Start("type abcdefghijklmnopqrstuvwxyz\n");
  for (int i = 0; i < 40; ++i) MouseStatus();  // nobody reads keys yet
  EXPECT_EQ(platform::HostPort(machine_).keys_buffered(), 15);
  EXPECT_EQ(host_->keys_waiting(), 11u);
  std::string got;
  for (int i = 0; i < 26; ++i) got += WaitKey();
  EXPECT_EQ(got, "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(HeadlessTest, ShotsShowWhatTheEyeSaw) {
  machine_.display().SetMode(9);
  const std::string drawn = Path("drawn.png"), flipped = Path("flipped.png"),
                    last = Path("last.png");
  Start("shot " + drawn + "\nshot " + flipped + "\n");
  host_->set_screenshot(last);
  // Drawn while visible, then hidden before the next refresh: that frame
  // shows it; the frame after shows the page now visible.
  machine_.display().FilledBox(1, 1, 2, 2, 12);
  machine_.display().SetPages(1, 1);
  machine_.display().SetPixel(0, 0, 9);
  machine_.KeyRead();
  machine_.KeyRead();
  host_->Finish();
  platform::Image a = app::ReadPng(drawn), b = app::ReadPng(flipped),
                  c = app::ReadPng(last);
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 350);
  EXPECT_EQ(a.colours, 16);
  EXPECT_EQ(a.palette[12], (platform::Rgb{0xFF, 0x55, 0x55}));
  EXPECT_EQ(DumpImage(a, 0, 0, 4, 4), Block({"0000", "0CC0", "0CC0", "0000"}));
  EXPECT_EQ(DumpImage(b, 0, 0, 4, 4), Block({"9000", "0000", "0000", "0000"}));
  EXPECT_EQ(DumpImage(c, 0, 0, 4, 4), Block({"9000", "0000", "0000", "0000"}));
}

// Keeps the pictures the host presents to a recording.
struct Frames : FrameObserver {
  std::vector<platform::Image> shown;
  void Frame(const platform::Image& image, double) override {
    shown.push_back(image);
  }
  void WaitBegins(double) override {}
  void Beep(double, double, double) override {}
  void Finish(double) override {}
};

TEST_F(HeadlessTest, ARecordingEndsOnTheVisiblePageAfterAFlipNoTurnShowed) {
  machine_.display().SetMode(9);
  Start("");
  Frames frames;
  host_->set_observer(&frames);
  machine_.display().SetPixel(0, 0, 12);
  machine_.KeyRead();
  // Drawn while visible, then flipped away with no turn after it.
  machine_.display().SetPages(1, 1);
  machine_.display().SetPixel(0, 0, 9);
  host_->Finish();
  ASSERT_FALSE(frames.shown.empty());
  EXPECT_EQ(DumpImage(frames.shown.back(), 0, 0, 2, 1), Block({"90"}));
}

// A PNG of any kind read as 8-bit RGB, row by row.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  platform::Rgb At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};
RgbPicture ReadRgbPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbPicture p;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return p;
  }
  image.format = PNG_FORMAT_RGB;
  p.width = int(image.width);
  p.height = int(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr))
    ADD_FAILURE() << path << ": " << image.message;
  return p;
}

// --screenshot-scale sharp: the picture as a window of the default size
// shows it, 4:3, each pixel doubled across (a whole multiple: no blend at a
// column edge) and spread over 960 / 350 rows down.
TEST_F(HeadlessTest, ASharpShotIsThePictureEnlargedAsTheWindowShowsIt) {
  machine_.display().SetMode(9);
  machine_.display().FilledBox(0, 0, 319, 349, 1);
  machine_.display().FilledBox(320, 0, 639, 349, 14);
  machine_.display().FilledBox(0, 175, 639, 175, 15);  // one row across
  Start("");
  host_->set_screenshot_sharp(true);
  host_->set_screenshot(Path("sharp.png"));
  host_->Finish();
  RgbPicture p = ReadRgbPng(Path("sharp.png"));
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 960);
  const platform::Rgb blue{0x00, 0x00, 0xAA}, yellow{0xFF, 0xFF, 0x55},
      white{0xFF, 0xFF, 0xFF};
  for (int y : {0, 100, 959}) {
    EXPECT_EQ(p.At(0, y), blue) << y;
    EXPECT_EQ(p.At(639, y), blue) << y;
    EXPECT_EQ(p.At(640, y), yellow) << y;
    EXPECT_EQ(p.At(1279, y), yellow) << y;
  }
  // Row 175 lands at 175 * 960 / 350 = 480, 2.7 rows high: its middle is
  // white, and rows well above and below it are not touched.
  EXPECT_EQ(p.At(100, 481), white);
  EXPECT_EQ(p.At(100, 476), blue);
  EXPECT_EQ(p.At(100, 486), blue);
}

TEST_F(HeadlessTest, TextModeShotIsTheRenderedScreen) {
  Start("");
  host_->set_screenshot(Path("text.png"));
  machine_.display().Print("A", false);
  host_->Finish();
  platform::Image image = app::ReadPng(Path("text.png"));
  EXPECT_EQ(image.width, 720);
  EXPECT_EQ(image.height, 400);
  // 'A' in the 8x16 font, light grey on black, in a 9-pixel cell.
  EXPECT_EQ(DumpImage(image, 0, 2, 9, 4),
            Block({"000700000", "007770000", "077077000", "770007700"}));
}

TEST_F(HeadlessTest, UnwritableShotFailsWithStatus1) {
  Start("shot /nonexistent-dir/s.png\n");
  try {
    machine_.KeyRead();
    FAIL();
  } catch (const platform::HostFailure& f) {
    EXPECT_EQ(f.status(), 1);
    EXPECT_EQ(std::string(f.what()),
              "cannot write '/nonexistent-dir/s.png': No such file or "
              "directory");
  }
}

}  // namespace
}  // namespace hosts
