// End-to-end runs of the built designer on the headless host, each followed
// by the interpreter playing the temp.wex it wrote: the placed objects must
// look the same in both programs.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/png_file.h"
#include "designer/objects.h"
#include "platform/display.h"
#include "tests/support/pixels.h"
#include "tests/support/run.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"
#include "widgets/widgets.h"

namespace designer {
namespace {

namespace fs = std::filesystem;
using test_support::ImageOf;
using test_support::Result;
using test_support::SameRegion;

struct Object {
  bool button;
  int x1, y1, x2, y2;  // a button uses x1, y1
  std::string caption;
};

Object Button(int x, int y, std::string caption) {
  return {true, x, y, 0, 0, std::move(caption)};
}
Object Box(int x1, int y1, int x2, int y2, std::string caption) {
  return {false, x1, y1, x2, y2, std::move(caption)};
}

void Draw(platform::Display& d, const Object& o) {
  if (o.button)
    widgets::DrawButton(d, o.x1, o.y1, 0, o.caption, 7);
  else
    widgets::DrawWindow(d, 7, o.x1, o.y1, o.x2, o.y2, o.caption, 15, 0, 0, 1);
}

std::string Records(const std::vector<Object>& objects) {
  std::string bytes;
  for (const Object& o : objects)
    bytes += o.button ? ButtonRecord(int16_t(o.x1), int16_t(o.y1), o.caption)
                      : BoxRecord(int16_t(o.x1), int16_t(o.y1),
                                  int16_t(o.x2), int16_t(o.y2), o.caption);
  return bytes;
}

// The objects drawn over two different backgrounds: where the pictures
// agree, a pixel was drawn, and holds that colour.
struct Drawn {
  platform::Display over_black, over_white;
  explicit Drawn(const std::vector<Object>& objects) {
    over_black.SetMode(9);
    over_white.SetMode(9);
    over_white.FilledBox(0, 0, 639, 349, 15);
    for (const Object& o : objects) {
      Draw(over_black, o);
      Draw(over_white, o);
    }
  }
  bool At(int x, int y) const {
    return over_black.PixelAt(0, x, y) == over_white.PixelAt(0, x, y);
  }
  uint8_t Colour(int x, int y) const { return over_black.PixelAt(0, x, y); }
};

// The drawn pixels of `objects` as `actual` shows them and as they should
// be; on failure the differing area, with undrawn pixels shown as '.'.
testing::AssertionResult ShowsObjects(const platform::Image& actual,
                                      const std::vector<Object>& objects) {
  Drawn drawn(objects);
  int differing = 0, fx = 0, fy = 0, count = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      if (drawn.At(x, y)) {
        ++count;
        if (actual.At(x, y) != drawn.Colour(x, y) && differing++ == 0) {
          fx = x;
          fy = y;
        }
      }
  if (differing == 0) return testing::AssertionSuccess() << count << " pixels";
  auto show = [&](bool want) {
    const int x0 = std::max(0, fx - 8), y0 = std::max(0, fy - 4);
    return test_support::Dump(
        [&](int x, int y) -> uint8_t {
          return want ? drawn.Colour(x, y) : actual.At(x, y);
        },
        x0, y0, std::min(640, fx + 72) - x0, std::min(350, fy + 20) - y0,
        [&](int x, int y) { return drawn.At(x, y); });
  };
  return testing::AssertionFailure()
         << differing << " of " << count << " object pixels differ, the first"
         << " at (" << fx << ", " << fy << ")\nactual:"
         << show(false) << "expected:"
         << show(true);
}

class DesignerEndToEnd : public testing::Test {
 protected:
  // Runs `program` with `args` in the test directory.
  Result Exec(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    return test_support::Exec(args, dir_.path());
  }

  // The designer, headless, on these events; its last screen in design.png.
  Result Design(const std::string& events,
                std::vector<std::string> options = {}) {
    dir_.Write("events.txt", events);
    std::vector<std::string> args{"--headless", "--events", "events.txt",
                                  "--screenshot", "design.png"};
    args.insert(args.end(), options.begin(), options.end());
    return Exec(WEXAVIS_PATH, args);
  }

  // The interpreter playing temp.wex; its last screen in play.png.
  Result Play() {
    return Exec(WEXAPRO_PATH,
                {"--headless", "--screenshot", "play.png", "temp"});
  }

  std::string File() const { return dir_.Read("temp.wex"); }
  platform::Image Png(const std::string& name) const {
    return app::ReadPng((dir_ / name).string());
  }

  // The designer's file holds `objects`, and the interpreter draws them as
  // the designer showed them.
  void ExpectPlayedAsDesigned(const std::vector<Object>& objects) {
    EXPECT_EQ(File(), Records(objects));
    platform::Image design = Png("design.png");
    EXPECT_TRUE(ShowsObjects(design, objects)) << "designer";
    Result played = Play();
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_TRUE(ShowsObjects(Png("play.png"), objects)) << "interpreter";
  }

  test_support::TempDir dir_;
};

TEST_F(DesignerEndToEnd, TypicalRoadGivesThe35ByteFile) {
  Result r = Design(
      "key f3\nmove 100 50\npress\nrelease\ntype OK\nkey enter\nkey esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const char expected[] =
      "\x42\x55\x54\x54\x4F\x4E\x0D\x0A\x20\x31\x30\x30\x20\x0D\x0A"
      "\x20\x35\x30\x20\x0D\x0A\x20\x30\x20\x0D\x0A\x4F\x4B\x0D\x0A"
      "\x20\x37\x20\x0D\x0A";
  EXPECT_EQ(File(), std::string(expected, 35));
  ExpectPlayedAsDesigned({Button(100, 50, "OK")});
}

// The final screenshot shows what the display shows at the end (page 0),
// also when the program ends right after hiding the prompt page, with no
// later turn to present it.
TEST_F(DesignerEndToEnd, FinalScreenshotShowsTheVisiblePage) {
  Result r = Design(
      "key f3\nmove 100 100\npress\nrelease\nkey enter\nkey esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  platform::Image expected = Png("design.png");
  for (const char* events :
       {"key f3\nmove 100 100\nkey esc\npress\nrelease\nkey enter\n",
        "key f3\nmove 100 100\npress\nrelease\nkey enter\nclose\n"}) {
    r = Design(events);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(File(), ButtonRecord(100, 100, "")) << events;
    EXPECT_TRUE(SameRegion(ImageOf(Png("design.png")), ImageOf(expected), 0,
                           0, 640, 350))
        << events;
  }
}

TEST_F(DesignerEndToEnd, WindowDraggedUpAndToTheLeft) {
  Result r = Design(
      "key f2\nmove 300 200\npress\nmove 200 150\nmove 20 60\nrelease\n"
      "type Up left\nkey enter\nkey esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectPlayedAsDesigned({Box(300, 200, 20, 60, "Up left")});
}

TEST_F(DesignerEndToEnd, UndobInThreeSpellingsLeavesNoTrace) {
  Result start = Design("key f3\nkey esc\n");
  ASSERT_EQ(start.status, 0) << start.err;
  platform::Image before = Png("design.png");
  Result r = Design(
      "key f3\n"
      "move 100 100\npress\nrelease\ntype UNDOB\nkey enter\n"
      "move 200 150\npress\nrelease\ntype undob\nkey enter\n"
      "move 300 200\npress\nrelease\ntype Undob\nkey enter\n"
      "key esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(File(), "");
  EXPECT_TRUE(SameRegion(ImageOf(Png("design.png")), ImageOf(before), 0, 0,
                         640, 350));
  Result played = Play();
  EXPECT_EQ(played.status, 0) << played.err;
}

TEST_F(DesignerEndToEnd, EnterAtOnceGivesCaptionlessObjects) {
  Result r = Design(
      "key f3\nmove 40 60\npress\nrelease\nkey enter\n"
      "key f2\nmove 200 100\npress\nmove 400 220\nrelease\nkey enter\n"
      "key esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectPlayedAsDesigned({Button(40, 60, ""), Box(200, 100, 400, 220, "")});
}

// Keys typed while the button is held wait for the prompt; the preview is
// what the screen shows meanwhile, and it lands where the button is let go.
TEST_F(DesignerEndToEnd, KeysTypedWhileTheButtonIsHeld) {
  Result r = Design(
      "key f3\nmove 60 80\npress\ntype AB\nmove 250 180\nshot drag.png\n"
      "release\ntype C\nkey enter\nkey esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ShowsObjects(Png("drag.png"), {Button(250, 180, "")}));
  ExpectPlayedAsDesigned({Button(250, 180, "ABC")});
}

TEST_F(DesignerEndToEnd, CaptionsWithCommasAndBlanksReadBackAsTyped) {
  Result r = Design(
      "key f3\nmove 30 50\npress\nrelease\ntype Hello, world\nkey enter\n"
      "move 30 100\npress\nrelease\ntype  undob\nkey enter\n"
      "key f2\nmove 300 60\npress\nmove 600 300\nrelease\n"
      "type \"no, way\nkey enter\ntype a, \"b\"\nkey enter\n"
      "type a \"b\"\nkey enter\nkey esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectPlayedAsDesigned({Button(30, 50, "Hello, world"),
                          Button(30, 100, " undob"),
                          Box(300, 60, 600, 300, "a \"b\"")});
}

TEST_F(DesignerEndToEnd, WithoutAMouseKeysStillWork) {
  Result start = Design("key f2\nkey f3\nkey esc\n");
  ASSERT_EQ(start.status, 0) << start.err;
  platform::Image with_mouse = Png("design.png");
  Result r = Design("key f2\nkey f3\nmove 100 100\npress\nrelease\nkey esc\n",
                    {"--no-mouse"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(File(), "");
  EXPECT_TRUE(SameRegion(ImageOf(Png("design.png")), ImageOf(with_mouse), 0,
                         0, 640, 350));
  EXPECT_EQ(Play().status, 0);
}

TEST_F(DesignerEndToEnd, EscAtOnceEmptiesTheFile) {
  dir_.Write("temp.wex", "BUTTON\r\n 1 \r\n");
  Result r = Design("key esc\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "temp.wex"));
  EXPECT_EQ(fs::file_size(dir_ / "temp.wex"), 0u);
  EXPECT_EQ(Play().status, 0);
}

TEST_F(DesignerEndToEnd, ClosingTheWindowEndsLikeEsc) {
  Result r = Design(
      "key f3\nmove 100 50\npress\nrelease\ntype OK\nkey enter\n"
      "move 300 50\npress\nrelease\ntype never placed\nclose\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(File(), ButtonRecord(100, 50, "OK"));
}

// What cannot be written to ends the designer at once with the reason and
// status 1: only a regular file is the output (a FIFO without a reader
// would block the designer for ever, a device swallow the design).
TEST_F(DesignerEndToEnd, FileErrorsEndWithAReportAndStatus1) {
  fs::create_directory(dir_ / "temp.wex");
  ASSERT_EQ(::mkfifo((dir_ / "fifo.wex").c_str(), 0644), 0);
  const struct {
    std::vector<std::string> options;
    std::string said;
  } cases[] = {
      {{},
       "cannot open temp.wex for writing: it is a folder, not a regular file"},
      {{"--output", "fifo.wex"},
       "cannot open fifo.wex for writing: it is a FIFO, not a regular file"},
      {{"--output", "/dev/full"},
       "cannot open /dev/full for writing: it is a character device, not a "
       "regular file"},
  };
  for (const auto& c : cases) {
    Result r = Design("key esc\n", c.options);
    EXPECT_EQ(r.status, 1) << test_support::Describe(r);
    EXPECT_EQ(r.err, "wexavis: " + c.said + "\n");
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.wex"));
  fs::remove(dir_ / "temp.wex");

  // A disk that takes no more (here a file size limit of 1 KiB): the record
  // that does not fit is reported, the ones before it are whole.
  std::string events;
  for (int i = 0; i < 40; ++i)
    events += "key f3\nmove 100 50\npress\nrelease\ntype B\nkey enter\n";
  dir_.Write("events.txt", events + "key esc\n");
  Result r = test_support::Exec(
      {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
       WEXAVIS_PATH, "--headless", "--events", "events.txt"},
      dir_.path());
  EXPECT_EQ(r.status, 1) << test_support::Describe(r);
  EXPECT_EQ(r.err,
            "wexavis: cannot write a record to temp.wex: File too large\n");
  const std::string record = ButtonRecord(100, 50, "B");
  std::string fit;
  while (fit.size() + record.size() <= 1024) fit += record;
  EXPECT_EQ(dir_.Read("temp.wex"), fit);
}

TEST_F(DesignerEndToEnd, CommandLine) {
  Result help = Exec(WEXAVIS_PATH, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"Usage: wexavis", "temp.wex", "--headless",
                           "--no-mouse", "F2", "F3", "Esc", "Alt+Enter",
                           "Ctrl+F5"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // The player's run control is neither offered nor mentioned.
  for (const char* word : {"--present", "--loop", "--watch"})
    EXPECT_EQ(help.out.find(word), std::string::npos) << word;
  EXPECT_FALSE(fs::exists(dir_ / "temp.wex"));

  // Refused as the player's, headless too (not as "for the window").
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--headless", "--loop"}, {"--present"},
        {"--watch", "--headless"}}) {
    Result r = Exec(WEXAVIS_PATH, args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_NE(r.err.find("is for the player (wexapro)"), std::string::npos)
        << r.err;
  }

  Result extra = Exec(WEXAVIS_PATH, {"--headless", "design.wex"});
  EXPECT_EQ(extra.status, 2);
  EXPECT_NE(extra.err.find("takes no arguments"), std::string::npos);
  Result bad = Exec(WEXAVIS_PATH, {"--bogus"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "temp.wex"));
}

}  // namespace
}  // namespace designer
