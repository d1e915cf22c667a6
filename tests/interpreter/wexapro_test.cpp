#include "interpreter/wexapro.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/pixels.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"
#include "platform/port/host_port.h"
#include "interpreter/open_script.h"
#include "platform/colours.h"
#include "platform/machine.h"
#include "widgets/widgets.h"

namespace interpreter {
namespace {

namespace fs = std::filesystem;
using namespace platform::colours;
using test_support::ScriptedHost;

// Runs in a fresh temporary directory, the current one while the test runs.
class InTempDir : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    dir_.Write(name, bytes);
  }
  test_support::TempDir dir_;
  test_support::InDirectory in_{dir_.path()};
};

// The characters of a text row from `column`, `n` of them.
std::string RowText(const platform::Display& d, int row, int column, int n) {
  std::string s;
  for (int c = column; c < column + n; ++c) s += char(d.CharAt(0, row, c));
  return s;
}

// Attribute shared by `n` cells from `column`, or -1 when they differ.
int RowAttr(const platform::Display& d, int row, int column, int n) {
  int a = d.AttrAt(0, row, column);
  for (int c = column; c < column + n; ++c)
    if (d.AttrAt(0, row, c) != a) return -1;
  return a;
}

// Thrown by the host at a set virtual time, to look at the screen then.
struct Stopped {};
class StoppingHost : public ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  void Turn(platform::Service s, bool idle) override {
    ScriptedHost::Turn(s, idle);
    if (now() >= stop_at) {
      if (close) throw platform::WindowClosed{};
      throw Stopped{};
    }
  }
  double stop_at = 1e30;
  bool close = false;  // the user closes the window at stop_at
};

struct Session {
  platform::Machine machine;
  StoppingHost host{machine};
  std::ostringstream err;
  int status = -1;
  void Go(const std::string& tail) { status = RunWexapro(machine, tail, err); }
};

TEST(CommandTail, JoinNormalizeAndName) {
  EXPECT_EQ(JoinArguments({"my", "demo"}), "my demo");
  EXPECT_EQ(NormalizeTail("   demo  "), "DEMO  ");
  EXPECT_EQ(NormalizeTail("\tdemo"), "\tDEMO");  // only blanks are skipped
  EXPECT_EQ(NormalizeTail("Caf\xe9z"), "CAF\xe9Z");
  const std::pair<const char*, const char*> names[] = {
      {"DEMO", "DEMO.wex"}, {"DEMO.WEX", "DEMO.WEX"}, {"DEMO.TXT", "DEMO.TXT"},
      {"DEMO.", "DEMO."},   {"..\\DEMO", "..\\DEMO"}, {"/? ", "/? .wex"},
      {"DEMO ", "DEMO .wex"},
      // The rule looks at the file name only.
      {"./DECK", "./DECK.wex"}, {"../TALKS/DECK", "../TALKS/DECK.wex"},
      {"MY.TALKS/DECK", "MY.TALKS/DECK.wex"}, {"MY.TALKS/DECK.TXT", "MY.TALKS/DECK.TXT"},
      {"SUB/", "SUB/"}, {"/", "/"}};
  for (auto [tail, name] : names) EXPECT_EQ(ScriptName(tail), name) << tail;
}

TEST(HelpScreen, ShownForNoTailBlanksAndSlashQuestion) {
  for (const char* tail : {"", "    ", "/?", "   /?"}) {
    Session run;
    run.host.AnswerKeyWaits(1);
    run.Go(tail);
    EXPECT_EQ(run.status, 0) << "[" << tail << "]";
    EXPECT_EQ(run.host.answers_left(), 0) << "the key wait took its key";
    EXPECT_EQ(platform::HostPort(run.machine).keys_buffered(), 0);
    const platform::Display& d = run.machine.display();
    EXPECT_EQ(d.mode().number, 0);
    EXPECT_EQ(RowAttr(d, 1, 1, 80), 0x4F) << "red bar, white text";
    EXPECT_EQ(RowText(d, 1, 33, 16), " WexaBASIC Help ");
    struct Line {
      int row;
      std::string text;
      int attr;
    };
    const Line lines[] = {
        {3, "Usage:", 0x0E},
        {4, "WEXAPRO [filename.wex]", 0x0F},
        {6, "Command Line Options:", 0x0E},
        {7, "/?              Shows this help screen", 0x0F},
        {23, "Press any key to continue", 0x0F},
    };
    for (const Line& l : lines) {
      int n = int(l.text.size());
      EXPECT_EQ(RowText(d, l.row, 1, n + 1), l.text + " ") << "row " << l.row;
      EXPECT_EQ(RowAttr(d, l.row, 1, n), l.attr) << "row " << l.row;
    }
    EXPECT_EQ(RowText(d, 5, 1, 80), std::string(80, ' '));
  }
}

TEST_F(InTempDir, NotFoundIsReportedOnScreenAndStderrWithStatus1) {
  Session run;
  run.Go("demo");
  EXPECT_EQ(run.status, 1);
  const platform::Display& d = run.machine.display();
  EXPECT_EQ(RowAttr(d, 1, 1, 80), 0x4F);
  EXPECT_EQ(RowText(d, 1, 25, 33), " WexaBASIC -- Loading:  demo.wex ");
  const std::string message =
      "Error while loading demo.wex.  File could not be found.";
  EXPECT_EQ(RowText(d, 3, 1, int(message.size()) + 1), message + " ");
  EXPECT_EQ(RowAttr(d, 3, 1, int(message.size())), 0x0E);
  EXPECT_EQ(d.CursorRow(), 4);
  EXPECT_EQ(run.err.str(), "wexapro: " + message + "\n");
}

// On stderr the name is escaped to one line of UTF-8; the screen shows it
// as it is.
TEST_F(InTempDir, NotFoundOnStderrIsOneLine) {
  Session run;
  run.Go("a\nb\xFF");
  EXPECT_EQ(run.status, 1);
  const std::string message =
      "Error while loading a\nb\xFF.wex.  File could not be found.";
  EXPECT_EQ(RowText(run.machine.display(), 3, 1, int(message.size())), message);
  EXPECT_EQ(run.err.str(),
            "wexapro: Error while loading a\\nb\\xFF.wex.  File could not be "
            "found.\n");
}

TEST_F(InTempDir, SlashQuestionWithABlankIsAName) {
  Session run;
  run.Go("/? ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(RowText(run.machine.display(), 3, 1, 59),
            "Error while loading /? .wex.  File could not be found.     ");
}

TEST_F(InTempDir, LoadingScreenShowsTheSize) {
  Write("TEMP.wex", std::string(35, 'x'));
  Session run;
  run.host.stop_at = 0.5;  // during the pause
  EXPECT_THROW(run.Go("temp"), Stopped);
  const platform::Display& d = run.machine.display();
  EXPECT_EQ(d.mode().number, 0);
  EXPECT_EQ(RowText(d, 1, 25, 33), " WexaBASIC -- Loading:  temp.wex ");
  EXPECT_EQ(RowText(d, 3, 1, 20), "Bytes       :   35  ");
  EXPECT_EQ(RowAttr(d, 3, 1, 19), 0x0F);
  EXPECT_EQ(d.CursorRow(), 4);
}

// Names of 58 characters and more used to push the title off row 1.
TEST_F(InTempDir, LongNamesAreCutToTheRow) {
  const std::string name(60, 'a');
  Write(name + ".wex", "BEEP\r\n");
  Session run;
  run.host.stop_at = 0.5;
  EXPECT_THROW(run.Go(name), Stopped);
  std::string title = ("WexaBASIC -- Loading:  " + name + ".wex").substr(0, 80);
  EXPECT_EQ(RowText(run.machine.display(), 1, 1, 80), title);
  EXPECT_EQ(RowText(run.machine.display(), 3, 1, 20), "Bytes       :   6   ");

  Session whole;
  whole.host.AnswerKeyWaits(1);
  whole.Go(name);
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.host.beep_times.size(), 1u);
}

TEST_F(InTempDir, PauseIsEighteenTicksOrUntilAKey) {
  Write("DEMO.wex", "BEEP\r\n");
  {
    Session run;
    run.host.AnswerKeyWaits(1);
    run.Go("demo");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.host.beep_times.size(), 1u);
    double pause = 18 / platform::Machine::kTicksPerSecond;
    EXPECT_GE(run.host.beep_times[0], pause - 1 / platform::Machine::kTicksPerSecond);
    EXPECT_LE(run.host.beep_times[0], pause + 0.01);
    EXPECT_EQ(run.host.answers_left(), 0);
  }
  {
    // The key ends the pause and stays: the final key wait takes it.
    Session run;
    run.host.KeyAt(0.2);
    run.Go("demo");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.host.beep_times.size(), 1u);
    EXPECT_NEAR(run.host.beep_times[0], 0.2, 0.01);
    EXPECT_EQ(platform::HostPort(run.machine).keys_buffered(), 0);
  }
}

TEST_F(InTempDir, EmptyScriptGivesTheCyanScreen) {
  Write("EMPTY.wex", "");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("empty");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.host.answers_left(), 0);
  platform::Display want = test_support::CyanScreen();
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
  EXPECT_EQ(run.machine.display().CursorRow(), 2) << "the final empty line";
}

TEST_F(InTempDir, NamesMatchWithoutRegardToCase) {
  Write("Demo.WEX", "a");
  Write("Sub/Dir/Tour.wex", "b");
  Write("EXACT.wex", "c");
  Write("exact.wex", "d");
  fs::create_directories("folder.wex");
  Write("DOTTED.", "e");
  EXPECT_EQ(FindScriptFile("DEMO.wex"), "Demo.WEX");
  EXPECT_EQ(FindScriptFile("SUB/DIR/TOUR.wex"), "Sub/Dir/Tour.wex");
  EXPECT_EQ(FindScriptFile("./SUB//DIR/TOUR.wex"), "./Sub/Dir/Tour.wex");
  EXPECT_EQ(FindScriptFile("EXACT.wex"), "EXACT.wex");
  EXPECT_EQ(FindScriptFile("FOLDER.wex"), std::nullopt) << "not a regular file";
  EXPECT_EQ(FindScriptFile("DOTTED."), "DOTTED.");
  EXPECT_EQ(FindScriptFile("MISSING.wex"), std::nullopt);
  EXPECT_EQ(FindScriptFile("SUB/MISSING/TOUR.wex"), std::nullopt);
  std::string absolute = (dir_ / "SUB" / "DIR" / "TOUR.WEX").string();
  EXPECT_EQ(FindScriptFile(absolute), (dir_ / "Sub/Dir/Tour.wex").string());

  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("sub/dir/tour");
  EXPECT_EQ(run.status, 0);
}

// Text commands on the cyan screen, compared with the same display
// operations made directly.
TEST_F(InTempDir, TextCommandsDrawOnTheCyanScreen) {
  Write("TEXT.wex",
        "' a comment, then colours\r\n"
        "COLOR\r\n14, 1\r\n"
        "LOCATE\r\n3, 5\r\n"
        "PRINT \"Hello\";\r\n"
        "PRINT \" world\"\r\n"
        "CENTER\r\n10\r\n\"Centred, yes\"\r\n"
        "SLEEP\r\n0.5\r\n"
        "BEEP\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("text");
  ASSERT_EQ(run.status, 0) << run.err.str();
  EXPECT_EQ(run.host.beep_times.size(), 1u);
  EXPECT_GE(run.host.beep_times[0], 0.98 + 0.5);

  platform::Display want = test_support::CyanScreen();
  want.SetColor(kYellow, kBlue);
  want.Locate(3, 5);
  want.Print("Hello", false);
  want.Print(" world", true);
  want.Locate(10, 35);
  want.Print("Centred, yes", false);
  want.Print("", true);
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
  EXPECT_EQ(run.machine.display().PaletteRegister(0), want.PaletteRegister(0));
  // Spot checks: the letters are yellow, the rest stays cyan.
  EXPECT_EQ(run.machine.display().PixelAt(0, 0, 0), kCyan);
  EXPECT_EQ(run.machine.display().PixelAt(0, 639, 349), kCyan);
}

TEST_F(InTempDir, BoxAndButtonDrawWithTheirItemsInOrder) {
  Write("WIDGETS.wex",
        "BOX\r\n 7 \r\n 20 \r\n 30 \r\n 300 \r\n 200 \r\nMy window\r\n 15 \r\n 0 \r\n 1 \r\n 0 \r\n"
        "BUTTON\r\n 100 \r\n 250 \r\n 0 \r\nOK\r\n 1 \r\n"
        "button\r\n400, 250, -1, \"Yes, no\", 7\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("widgets");
  ASSERT_EQ(run.status, 0) << run.err.str();
  platform::Display want = test_support::CyanScreen();
  widgets::DrawWindow(want, 7, 20, 30, 300, 200, "My window", 15, 0, 1, 0);
  widgets::DrawButton(want, 100, 250, 0, "OK", 1);
  widgets::DrawButton(want, 400, 250, -1, "Yes, no", 7);
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
  // The title bar is blue, the body light grey.
  EXPECT_EQ(run.machine.display().PixelAt(0, 200, 38), kBlue);
  EXPECT_EQ(run.machine.display().PixelAt(0, 200, 150), kLightGrey);
}

// The designer's 35-byte record played back.
TEST_F(InTempDir, DesignerButtonRecord) {
  const std::string record = " 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n";
  Write("TEMP.wex", "BUTTON\r\n" + record);
  ASSERT_EQ(fs::file_size("TEMP.wex"), 35u);
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("temp");
  ASSERT_EQ(run.status, 0);
  platform::Display want = test_support::CyanScreen();
  widgets::DrawButton(want, 100, 50, 0, "OK", 7);
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
}

TEST_F(InTempDir, CommaInAnUnquotedCaptionShiftsTheItems) {
  // "Hello, world" unquoted: caption Hello, colour item "world" reads 0,
  // and the record's last item is left over as a command item.
  Write("SHIFT.wex", "BOX\r\n7, 20, 30, 300, 200, Hello, world, 15, 0, 0, 1\r\nBEEP\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("shift");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.host.beep_times.size(), 1u);
  platform::Display want = test_support::CyanScreen();
  widgets::DrawWindow(want, 7, 20, 30, 300, 200, "Hello", 0, 15, 0, 0);
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
}

TEST_F(InTempDir, CaptionBeginningWithAQuoteSwallowsLines) {
  Write("SWALLOW.wex",
        "BUTTON\r\n10, 10, 0, \"Go\r\nBEEP\r\nBEEP\r\n\", 7\r\nBEEP\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("swallow");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.host.beep_times.size(), 1u) << "two BEEPs were caption";
  platform::Display want = test_support::CyanScreen();
  widgets::DrawButton(want, 10, 10, 0, "Go\r\nBEEP\r\nBEEP\r\n", 7);
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
}

TEST_F(InTempDir, ClsWithoutScreenGoesToText) {
  Write("CLS.wex", "CLS\r\nPRINT \"text\"\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("cls");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.machine.display().mode().number, 0);
  EXPECT_EQ(RowText(run.machine.display(), 1, 1, 5), "text ");
}

// Blanks after the final line end used to read past the end of the file.
TEST_F(InTempDir, BlanksAfterTheLastLineEndEndTheScript) {
  Write("BLANKS.wex", "BEEP\r\n     ");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("blanks");
  EXPECT_EQ(run.status, 0) << run.err.str();
  EXPECT_EQ(run.host.beep_times.size(), 1u);
  EXPECT_EQ(run.err.str(), "");
}

TEST_F(InTempDir, CtrlZEndsTheScript) {
  Write("CTRLZ.wex", "BEEP\r\n\x1A" "BEEP\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("ctrlz");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.host.beep_times.size(), 1u);
}

// Failures after loading stop the run with a report: on stderr in the
// form --check uses, the path as opened (the file's own case), the item's
// line and column (a bad number's own item; the command's item for input
// past end of file and a refusal), the error class and what was wrong. The
// run waits for a key and gives status 1.
TEST_F(InTempDir, FailuresAreReported) {
  struct Case {
    std::string script, stderr_lines;
  };
  const Case cases[] = {
      {"BEEP\r\nBOX\r\n7, 20\r\n",
       "fail.wex:2:1: error: Input past end of file: the file ends after 2 "
       "arguments of BOX\n"},
      {"COLOR\r\n14, 99999\r\n",
       "fail.wex:2:5: error: Overflow: argument 2 of COLOR, '99999', does not "
       "fit an integer (-32768 to 32767)\n"},
      {"LOCATE\r\n1.5%, 1\r\n",
       "fail.wex:2:1: error: Type mismatch: argument 1 of LOCATE, '1.5%', has "
       "a type that does not fit an integer (-32768 to 32767)\n"},
      {"' fine\r\nSCREEN\r\n5\r\n",
       "fail.wex:2:1: error: Illegal function call: SCREEN 5: no such mode "
       "(modes: 0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n"},
      {"PRINT;\r\n",
       "fail.wex:1:1: error: Illegal function call: this PRINT item is too "
       "short to hold its text\n"},
      {"\r\n\r\nCENTER\r\n1\r\n" + std::string(81, 'w') + "\r\n",
       "fail.wex:3:1: error: Illegal function call: CENTER row 1, a text of 81 "
       "characters from column 0: mode 9 has rows 1 to 25 and columns 1 to "
       "80\n"},
      {"LOCATE\r\n 3 ,  0 \r\n",
       "fail.wex:1:1: error: Illegal function call: LOCATE row 3, column 0: "
       "mode 9 has rows 1 to 25 and columns 1 to 80\n"},
      // LF only: said first. The dropped LF is part of the BOX item.
      {"\n BOX",
       "fail.wex: warning: line ends are LF only: the player needs CR LF and "
       "reads this file as a few long items (wexapro --check --fix converts "
       "it)\n"
       "fail.wex:1:1: error: Input past end of file: the file ends after 0 "
       "arguments of BOX\n"},
      {"SLEEP\r\n1E40\r\n",
       "fail.wex:2:1: error: Overflow: argument 1 of SLEEP, '1E40', does not "
       "fit a single-precision number\n"},
  };
  for (const Case& c : cases) {
    Write("fail.wex", c.script);
    Session run;
    run.host.AnswerKeyWaits(1);
    run.Go("FAIL");
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_EQ(run.host.answers_left(), 0) << "waited for a key: " << c.script;
    EXPECT_EQ(run.err.str(), c.stderr_lines);
  }
}

// The report in a graphics mode: a red window in the middle with white
// text, the title in its bar, "Press any key" in yellow; no colour 0, so a
// background the script set (palette register 0) leaves it readable.
TEST_F(InTempDir, FailureInGraphicsModeIsAFramedReport) {
  Write("e_color.wex", "COLOR\r\n14, 1\r\nLOCATE\r\n0, 5\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("e_color");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.str(),
            "e_color.wex:3:1: error: Illegal function call: LOCATE row 0, "
            "column 5: mode 9 has rows 1 to 25 and columns 1 to 80\n");
  platform::Display want = test_support::CyanScreen();
  want.SetColor(kYellow, kBlue);
  // 60 characters wide, 5 lines: 496 x 80 pixels, centred.
  widgets::DrawWindow(want, kRed, 72, 135, 567, 214, "Illegal function call",
                      kWhite, 0, 0, 1);
  const char* lines[] = {
      "e_color.wex, line 3, column 1:",
      "LOCATE row 0, column 5: mode 9 has rows 1 to 25 and columns", "1 to 80",
      "", "Press any key"};
  for (int i = 0; i < 5; ++i) {
    int32_t x = 79;
    widgets::DrawBigText(want, lines[i], x, 159 + 10 * i,
                         i == 4 ? kYellow : kWhite, 0, 0);
  }
  EXPECT_TRUE(test_support::SamePage(run.machine.display(), want));
  EXPECT_EQ(run.machine.display().PaletteRegister(0), 1) << "left as set";
}

// With fewer than 16 colours the report is black with its text in the
// mode's last colour, and a background the script set goes back to black:
// the screen holds those, and the title bar's colour 1, alone.
TEST_F(InTempDir, FailureInAModeOfFewColoursIsBlackWithTheLastColour) {
  struct {
    const char* screen;
    int last;
  } modes[] = {{"SCREEN\r\n1\r\nCOLOR\r\n1, 0\r\n", 3},  // blue background
               {"SCREEN\r\n2\r\n", 1},
               {"SCREEN\r\n11\r\n", 1}};
  for (auto& m : modes) {
    SCOPED_TRACE(m.screen);
    Write("few.wex", std::string(m.screen) + "LOCATE\r\n0, 5\r\n");
    Session run;
    run.host.AnswerKeyWaits(1);
    run.Go("few");
    EXPECT_EQ(run.status, 1) << run.err.str();
    const platform::Display& d = run.machine.display();
    EXPECT_EQ(d.PaletteRegister(0), 0) << "the background back to black";
    int text = 0, other = 0;
    for (int y = 0; y < d.mode().height; ++y)
      for (int x = 0; x < d.mode().width; ++x) {
        const int c = d.PixelAt(d.visible_page(), x, y);
        if (c == m.last) ++text;
        else if (c != 0 && c != kBlue) ++other;
      }
    EXPECT_GT(text, 200) << "the report's text";
    EXPECT_EQ(other, 0);
  }
}

TEST_F(InTempDir, ClosingTheWindowAfterAFailureKeepsStatus1) {
  Write("FAIL.wex", "PRINT;\r\n");
  Session run;
  run.host.stop_at = 5;
  run.host.close = true;
  run.Go("fail");
  EXPECT_EQ(run.status, 1);
}

// A UTF-8 script's text in the stderr line is the text written, the path
// escaped; the screen shows the code page 437 characters as before.
TEST_F(InTempDir, FailureOnStderrIsOneLineOfTheTextWritten) {
  Write("a\nb.wex", "\xEF\xBB\xBF" "CLS\r\nLOCATE\r\n3, 99999\xC3\xA9\t\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("a\nb");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.str(),
            "a\\nb.wex:3:4: error: Overflow: argument 2 of LOCATE, "
            "'99999\xC3\xA9\\t', does not fit an integer (-32768 to 32767)\n");
  const platform::Display& d = run.machine.display();
  EXPECT_EQ(RowText(d, 11, 11, 20), "a\nb.wex, line 3, col");
  EXPECT_EQ(RowText(d, 12, 11, 42), "argument 2 of LOCATE, '99999\x82\\t', does not");
}

// In text mode the report is a box of frame characters, white on red.
TEST_F(InTempDir, FailureInTextModeIsABoxedReport) {
  Write("FAIL.wex", "CLS\r\nPRINT \"ab\";\r\nBOX\r\n7,1,1,50,50,x,15,0,0,1\r\n");
  Session run;
  run.host.AnswerKeyWaits(1);
  run.Go("fail");
  EXPECT_EQ(run.status, 1);
  const platform::Display& d = run.machine.display();
  EXPECT_EQ(RowText(d, 1, 1, 3), "ab ") << "the script's text stays";
  const std::string across(62, char(205)), down(1, char(186));
  auto inside = [&](const std::string& text) {
    return down + " " + text + std::string(61 - text.size(), ' ') + down;
  };
  const std::string rows[] = {
      char(201) + across + char(187),
      inside("Illegal function call"),
      inside("FAIL.wex, line 3, column 1:"),
      inside("BOX draws pixels, and mode 0 is a text mode (the CLS on line"),
      inside("1 returned to it: no SCREEN came before; begin the script"),
      inside("with SCREEN 9)"),
      inside(""),
      inside("Press any key"),
      char(200) + across + char(188),
  };
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(RowText(d, 9 + i, 9, 64), rows[i]) << "row " << 9 + i;
    EXPECT_EQ(d.AttrAt(0, 9 + i, 9), 0x4F) << "row " << 9 + i;
  }
  EXPECT_EQ(RowAttr(d, 10, 11, 21), 0x4E) << "the title in yellow";
  EXPECT_EQ(RowAttr(d, 11, 10, 63), 0x4F);
}

}  // namespace
}  // namespace interpreter
