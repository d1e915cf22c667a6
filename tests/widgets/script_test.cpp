// BOX and BUTTON end to end: scripts played by wexapro headless, the final
// screen read back from its screenshot and compared by colour index.
#include <gtest/gtest.h>
#include <string>

#include "app/png_file.h"
#include "tests/widgets/picture.h"
#include "tests/support/pixels.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"

namespace widgets {
namespace {

using namespace widgets::test;

namespace fs = std::filesystem;

struct Played {
  int status = -1;
  std::string err;
  Picture screen;
};

class ScriptRun : public ::testing::Test {
 protected:
  Played Play(const std::string& script) {
    dir_.Write("s.wex", script);
    const test_support::Result r =
        test_support::Exec({WEXAPRO_PATH, "--headless", "--screenshot",
                            (dir_ / "s.png").string(),
                            (dir_ / "s.wex").string()},
                           dir_.path());
    Played run;
    run.status = r.status;
    run.err = r.err;
    const platform::Image image =
        app::ReadPng((dir_ / "s.png").string());
    run.screen = Picture(image.width, image.height, 0);
    run.screen.pixels = image.pixels;
    return run;
  }

  test_support::TempDir dir_;
};

// The cyan screen the interpreter plays on.
Picture Cyan() { return Snapshot(test_support::CyanScreen()); }

// The designer's 35-byte record, byte for byte, played back: the whole
// screen is the cyan background and the raised button without outline.
TEST_F(ScriptRun, DesignerButtonRecordWholeScreen) {
  const std::string record =
      "BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n";
  ASSERT_EQ(record.size(), 35u);
  const Played run = Play(record);
  EXPECT_EQ(run.status, 0) << run.err;
  Picture expected = Cyan();
  PaintButton(expected, {"", 100, 50, 0, "OK", 7});
  EXPECT_TRUE(SamePicture(run.screen, expected));
}

// What the items become, for scripts of several widgets.
TEST_F(ScriptRun, ItemsBecomeArguments) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<Frame> frames;    // drawn first, in order
    std::vector<Button> buttons;  // then these
  };
  const Case cases[] = {
      {"designer's window record",
       "BOX\r\n 7 \r\n 20 \r\n 60 \r\n 300 \r\n 200 \r\nNotes\r\n 15 \r\n"
       " 0 \r\n 0 \r\n 1 \r\n",
       {{"", 7, 20, 60, 300, 200, "Notes", 15, 0, 0, 1}},
       {}},
      {"window with band, shadowed caption; pressed outlined button",
       "BOX\r\n2, 10, 10, 400, 300, Shadowed, 14, 0, 1, 0\r\n"
       "BUTTON\r\n50, 250, 1, Pressed, 1\r\n",
       {{"", 2, 10, 10, 400, 300, "Shadowed", 14, 0, 1, 0}},
       {{"", 50, 250, 1, "Pressed", 1}}},
      {"keywords in any case",
       "box\r\n4, 300, 20, 600, 150, lower, 15, 0, 0, 2\r\n"
       "Button\r\n320, 100, 0, mixed, 1\r\n",
       {{"", 4, 300, 20, 600, 150, "lower", 15, 0, 0, 2}},
       {{"", 320, 100, 0, "mixed", 1}}},
      // The caption ends at the comma; every later argument moves up one
      // place (the colour reads "world" as 0) and the last item is left
      // over as an ignored command item.
      {"comma in an unquoted caption",
       "BOX\r\n7, 20, 30, 300, 200, Hello, world, 15, 0, 0, 1\r\n"
       "BUTTON\r\n100, 250, 0, Yes, no, 1\r\n",
       {{"", 7, 20, 30, 300, 200, "Hello", 0, 15, 0, 0}},
       {{"", 100, 250, 0, "Yes", 0}}},
      {"quoted caption with a comma",
       "BOX\r\n7, 20, 30, 300, 200, \"Hello, world\", 15, 0, 0, 1\r\n"
       "BUTTON\r\n100, 250, 0, \"Yes, no\", 1\r\n",
       {{"", 7, 20, 30, 300, 200, "Hello, world", 15, 0, 0, 1}},
       {{"", 100, 250, 0, "Yes, no", 1}}},
      // A caption that begins with a double quote runs on to the next one,
      // taking the line ends and the second BUTTON command with it.
      {"caption beginning with a double quote",
       "BUTTON\r\n10, 10, 0, \"Oops\r\nBUTTON\r\n200, 200, 0, Second\", 1\r\n"
       "BUTTON\r\n10, 300, 0, Third, 1\r\n",
       {},
       {{"", 10, 10, 0, "Oops\r\nBUTTON\r\n200, 200, 0, Second", 1},
        {"", 10, 300, 0, "Third", 1}}},
      {"leading and trailing blanks of a caption are lost",
       "BUTTON\r\n10, 10, 0,    padded   , 1\r\n"
       "BUTTON\r\n10, 60, 0, \"  kept  \", 1\r\n",
       {},
       {{"", 10, 10, 0, "padded", 1}, {"", 10, 60, 0, "  kept  ", 1}}},
      {"items without a number read as 0",
       "BUTTON\r\nabc, 40, , OK, one\r\n"
       "BOX\r\n, 300, 100, 500, 250, , 15, 0, 0, x\r\n",
       {{"", 0, 300, 100, 500, 250, "", 15, 0, 0, 0}},
       {{"", 0, 40, 0, "OK", 0}}},
      // BOX 7 in one item is no BOX; the items after it are read one by one
      // as command items and ignored.
      {"BOX and its first argument in one item",
       "BOX 7, 20, 30, 300, 200, Nothing here, 15, 0, 0, 1\r\n"
       "BUTTON\r\n100, 250, 0, Only me, 1\r\n",
       {},
       {{"", 100, 250, 0, "Only me", 1}}},
      {"off the screen and over each other",
       "BOX\r\n5, -100, -20, 200, 150, Far, 15, 0, 1, 0\r\n"
       "BOX\r\n6, 500, 250, 900, 600, Edge, 15, 0, 0, 1\r\n"
       "BUTTON\r\n32700, 50, 0, Gone, 1\r\n"
       "BUTTON\r\n-32768, 100, 0, Gone too, 1\r\n"
       "BUTTON\r\n590, 320, 1, Cut, 1\r\n",
       {{"", 5, -100, -20, 200, 150, "Far", 15, 0, 1, 0},
        {"", 6, 500, 250, 900, 600, "Edge", 15, 0, 0, 1}},
       {{"", 32700, 50, 0, "Gone", 1},
        {"", -32768, 100, 0, "Gone too", 1},
        {"", 590, 320, 1, "Cut", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run = Play(c.script);
    EXPECT_EQ(run.status, 0) << run.err;
    Picture expected = Cyan();
    for (const auto& f : c.frames) PaintFrame(expected, f);
    for (const auto& b : c.buttons) PaintButton(expected, b);
    EXPECT_TRUE(SamePicture(run.screen, expected));
  }
}

// A missing or overflowing item fails the command before anything is drawn:
// the run stops with a report naming the error, exit status 1.
TEST_F(ScriptRun, BadItemsFailBeforeDrawing) {
  const struct {
    const char* name;
    std::string script;
    const char* error;
  } cases[] = {
      {"button without its outline", "BUTTON\r\n300, 200, 0, OK\r\n",
       "error: Input past end of file"},
      {"window without its style",
       "BOX\r\n7, 300, 200, 500, 300, Cut short, 15, 0, 0\r\n",
       "error: Input past end of file"},
      {"coordinate out of range",
       "BOX\r\n7, 300, 200, 40000, 300, Wide, 15, 0, 0, 1\r\n",
       "error: Overflow"},
      {"button x out of range", "BUTTON\r\n-32769, 200, 0, OK, 1\r\n",
       "error: Overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Played run = Play(c.script);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    // The widget would have covered (300, 200) onwards; the report is a
    // window in the middle of the screen that ends above row 216.
    for (int y = 216; y < 224; ++y)
      for (int x = 300; x < 350; ++x)
        ASSERT_EQ(int(run.screen.At(x, y)), 3)
            << "drawn at (" << x << ", " << y << ")\n"
            << HexBlock(run.screen, 296, 196, 60, 32);
  }
}

}  // namespace
}  // namespace widgets
