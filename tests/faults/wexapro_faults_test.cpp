// wexapro, the built binary, headless, against the faults a user's script
// and file system can bring: odd paths, a 200 MB script, 1 MB captions,
// integers at both ends of their range in every argument, every bad number
// form, and the window closed in the middle of a wait.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/pixels.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "widgets/widgets.h"

namespace interpreter {
namespace {

using namespace test_support;

const std::string kWexapro = WEXAPRO_PATH;

// "a, b, c" as one line of items with CR LF.
std::string Line(const std::vector<std::string>& items) {
  std::string s;
  for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + items[i];
  return s + "\r\n";
}

class WexaproFaults : public testing::Test {
 protected:
  void TearDown() override { dir_.keep = HasFailure(); }

  // wexapro --headless [--events events.txt] --screenshot end.png ARGS...
  Result Play(const std::vector<std::string>& args,
              const std::string& events = "", double timeout = 60) {
    std::vector<std::string> argv = {kWexapro, "--headless"};
    if (!events.empty()) {
      dir_.Write("events.txt", events);
      argv.insert(argv.end(), {"--events", "events.txt"});
    }
    argv.insert(argv.end(), {"--screenshot", "end.png", "--"});
    argv.insert(argv.end(), args.begin(), args.end());
    return Exec(argv, dir_.path(), timeout);
  }
  // Plays `script` as S.wex.
  Result PlayScript(const std::string& script, const std::string& events = "",
                    double timeout = 60) {
    dir_.Write("S.wex", script);
    return Play({"s"}, events, timeout);
  }

  TempDir dir_;
};

// Names that cannot be a script are reported, never opened: a folder (as a
// folder), a missing directory, a FIFO (opening it would block), a device,
// a dangling link. ".wex" goes on the file name alone: folders with dots,
// "./" and "../" do not stop it. Names with blanks, and directories with
// blanks, play.
TEST_F(WexaproFaults, ScriptPaths) {
  const fs::path d = dir_.path();
  fs::create_directory(d / "deck.wex");
  fs::create_directory(d / "sub");
  fs::create_directory(d / "my dir");
  fs::create_directory(d / "my.talks");
  fs::create_directory(d / "talks");
  ASSERT_EQ(::mkfifo((d / "pipe.wex").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", d / "zero.wex");
  fs::create_symlink(d / "nowhere.wex", d / "gone.wex");
  fs::create_symlink(d / "sub", d / "linked.wex");
  for (const char* name : {"my show.wex", "a  b.wex", "deck .wex", "plain.wex",
                           "my dir/show.wex", "my.talks/deck.wex",
                           "talks/Deck.wex"})
    dir_.Write(name, "BEEP\r\n");
  const std::string here = d.filename().string();

  enum Outcome { kPlays, kNotFound, kFolder };
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    std::string shown;  // the name in the report
  };
  const Case cases[] = {
      {{"deck"}, kFolder, "deck.wex"},
      {{"DECK.WEX"}, kFolder, "deck.wex"},
      {{"."}, kFolder, "."},
      {{".."}, kFolder, ".."},
      {{"sub/"}, kFolder, "sub/"},
      {{"linked"}, kFolder, "linked.wex"},
      {{"nodir/show"}, kNotFound, "nodir/show.wex"},
      {{"/nonexistent-wexa-dir/show"}, kNotFound,
       "/nonexistent-wexa-dir/show.wex"},
      {{"plain.wex/x"}, kNotFound, "plain.wex/x.wex"},
      {{"pipe"}, kNotFound, "pipe.wex"},
      {{"zero"}, kNotFound, "zero.wex"},
      {{"gone"}, kNotFound, "gone.wex"},
      {{"my show"}, kPlays, ""},
      {{"my", "show"}, kPlays, ""},
      {{"a  b"}, kPlays, ""},
      {{"deck "}, kPlays, ""},
      {{"   plain"}, kPlays, ""},
      {{"my dir/show"}, kPlays, ""},
      {{"MY DIR/SHOW"}, kPlays, ""},
      {{"./plain"}, kPlays, ""},
      {{"./talks/deck"}, kPlays, ""},
      {{"../" + here + "/talks/deck"}, kPlays, ""},
      {{"my.talks/deck"}, kPlays, ""},
      {{"sub/../plain"}, kPlays, ""},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += "[" + a + "]";
    Result r = Play(c.args, "", 20);
    if (c.outcome == kPlays) {
      EXPECT_EQ(r.status, 0) << what << ": " << Describe(r);
      EXPECT_EQ(r.err, "") << what;
    } else {
      EXPECT_EQ(r.status, 1) << what << ": " << Describe(r);
      EXPECT_EQ(r.err, "wexapro: Error while loading " + c.shown + ".  " +
                           (c.outcome == kFolder
                                ? "It is a folder, not a script.\n"
                                : "File could not be found.\n"))
          << what;
    }
  }
}

// A script of 200 MB (made here, removed after) plays to its last command.
// The item reader reads through a fixed buffer; the bench measures the
// memory of this run (bench/faults).
TEST_F(WexaproFaults, TwoHundredMegabyteScriptPlaysToItsEnd) {
  const char* mb_env = std::getenv("WEXA_FAULTS_BIG_MB");
  const size_t megabytes = mb_env ? size_t(std::atol(mb_env)) : 200;
  const std::string block =
      "' a comment, with a comma\r\n"
      "PRINT \"Hello\";\r\n"
      "COLOR\r\n 14 , 1 \r\n"
      "LOCATE\r\n 2 , 3 \r\n"
      "CENTER\r\n 5 \r\n\"Centred, quoted\"\r\n"
      "PRINT .\r\n"
      "BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n"
      "BOX\r\n 7 \r\n 20 \r\n 60 \r\n 300 \r\n 200 \r\nWindow\r\n 15 \r\n"
      " 0 \r\n 0 \r\n 1 \r\n";
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += block;
  {
    std::ofstream out(dir_ / "BIG.WEX", std::ios::binary);
    for (size_t written = 0; written < megabytes << 20; written += chunk.size())
      out << chunk;
    out << "CLS\r\nSCREEN\r\n 9 \r\nPRINT \"THE END\"\r\n";
    ASSERT_TRUE(out.good()) << "cannot write the script";
  }
  Result r = Play({"big"}, "", 600);
  fs::remove(dir_ / "BIG.WEX");
  ASSERT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "");
  // CLS went to text mode (no SCREEN before it), SCREEN 9 back to graphics.
  platform::Display want;
  want.SetMode(9);
  want.Print("THE END", true);
  want.Print("", true);
  EXPECT_TRUE(SameScreen(dir_ / "end.png", want));
}

// Captions of 1 MB, plain and quoted (commas and line ends inside), are
// drawn as far as they fall on the screen.
TEST_F(WexaproFaults, OneMegabyteCaptions) {
  std::string plain, quoted;
  for (size_t i = 0; plain.size() < (1 << 20); ++i)
    plain += char('A' + i % 26);
  for (size_t i = 0; quoted.size() < (1 << 20); ++i)
    quoted += i % 40 == 39 ? (i % 80 == 79 ? "\r\n" : ", ") : "x";
  const std::string script =
      "BOX\r\n" + Line({"7", "20", "60", "300", "200", plain, "15", "0", "1", "0"}) +
      "BUTTON\r\n" + Line({"100", "250", "0", plain, "1"}) +
      "BOX\r\n" + Line({"1", "320", "60", "630", "200", "\"" + quoted + "\"",
                        "14", "0", "0", "1"}) +
      "BUTTON\r\n" + Line({"-10", "300", "1", "\"" + quoted + "\"", "7"});
  Result r = PlayScript(script, "", 120);
  ASSERT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "");
  platform::Display want = CyanScreen();
  widgets::DrawWindow(want, 7, 20, 60, 300, 200, plain, 15, 0, 1, 0);
  widgets::DrawButton(want, 100, 250, 0, plain, 1);
  widgets::DrawWindow(want, 1, 320, 60, 630, 200, quoted, 14, 0, 0, 1);
  widgets::DrawButton(want, -10, 300, 1, quoted, 7);
  want.Print("", true);
  EXPECT_TRUE(SameScreen(dir_ / "end.png", want));
}

// -32768 and 32767 in each argument of each command, the others ordinary:
// the widgets draw what falls on the screen, SLEEP waits (or not), and the
// display refuses what it cannot show, as a reported failure.
TEST_F(WexaproFaults, IntegersAtBothEndsOfTheRangeInEveryArgument) {
  using Draw = std::function<void(platform::Display&, const std::vector<int>&)>;
  struct Command {
    std::string keyword;
    std::vector<std::string> args;  // "$" marks the caption
    std::vector<bool> refused;      // per argument: the extremes fail
    Draw draw;                      // what the others draw
  };
  const std::vector<Command> commands = {
      {"COLOR", {"14", "1"}, {true, true}, nullptr},
      {"SCREEN", {"9"}, {true}, nullptr},
      {"CENTER", {"5", "$"}, {true, false}, nullptr},
      {"LOCATE", {"5", "5"}, {true, true}, nullptr},
      {"SLEEP", {"1"}, {false}, [](platform::Display&, const std::vector<int>&) {}},
      {"BOX",
       {"7", "20", "60", "300", "200", "$", "15", "0", "1", "0"},
       std::vector<bool>(10, false),
       [](platform::Display& d, const std::vector<int>& v) {
         widgets::DrawWindow(d, v[0], v[1], v[2], v[3], v[4], "Edge", v[6],
                             v[7], v[8], v[9]);
       }},
      {"BUTTON",
       {"100", "250", "0", "$", "1"},
       std::vector<bool>(5, false),
       [](platform::Display& d, const std::vector<int>& v) {
         widgets::DrawButton(d, v[0], v[1], v[2], "Edge", v[4]);
       }},
  };
  for (const Command& c : commands) {
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (c.args[i] == "$") continue;
      for (int extreme : {-32768, 32767}) {
        std::vector<std::string> items = c.args;
        std::vector<int> values;
        items[i] = std::to_string(extreme);
        for (std::string& item : items) {
          values.push_back(item == "$" ? 0 : std::stoi(item));
          if (item == "$") item = "Edge";
        }
        const std::string what =
            c.keyword + " argument " + std::to_string(i + 1) + " = " +
            std::to_string(extreme);
        Result r = PlayScript(c.keyword + "\r\n" + Line(items), "", 60);
        platform::Display want = CyanScreen();
        if (c.refused[i]) {
          EXPECT_EQ(r.status, 1) << what << ": " << Describe(r);
          EXPECT_EQ(r.err.substr(0, 35),
                    "S.wex:1:1: error: Illegal function ")
              << what;
          continue;  // the report covers the screen
        } else {
          EXPECT_EQ(r.status, 0) << what << ": " << Describe(r);
          EXPECT_EQ(r.err, "") << what;
          c.draw(want, values);
          want.Print("", true);
        }
        EXPECT_TRUE(SameScreen(dir_ / "end.png", want)) << what;
      }
    }
  }
  // All corners at once, both ways round: windows and buttons that cover
  // the screen or lie wholly off it.
  struct Corners {
    int x1, y1, x2, y2;
  };
  for (Corners k : {Corners{-32768, -32768, 32767, 32767},
                    Corners{32767, 32767, -32768, -32768},
                    Corners{32767, -32768, 32767, -32768},
                    Corners{-32768, 32767, -32768, 32767}}) {
    const std::string what = "corners " + std::to_string(k.x1) + ", " +
                             std::to_string(k.y1) + ", " +
                             std::to_string(k.x2) + ", " + std::to_string(k.y2);
    Result r = PlayScript(
        "BOX\r\n" + Line({"-32768", std::to_string(k.x1), std::to_string(k.y1),
                          std::to_string(k.x2), std::to_string(k.y2), "Edge",
                          "32767", "-32768", "32767", "-32768"}) +
        "BUTTON\r\n" + Line({std::to_string(k.x1), std::to_string(k.y1),
                             "-32768", "Edge", "32767"}));
    EXPECT_EQ(r.status, 0) << what << ": " << Describe(r);
    platform::Display want = CyanScreen();
    widgets::DrawWindow(want, -32768, k.x1, k.y1, k.x2, k.y2, "Edge", 32767,
                        -32768, 32767, -32768);
    widgets::DrawButton(want, k.x1, k.y1, -32768, "Edge", 32767);
    want.Print("", true);
    EXPECT_TRUE(SameScreen(dir_ / "end.png", want)) << what;
  }
}

// Every form of a number that does not fit its type or its type character,
// as an argument of the commands that read numbers: the command fails
// before it draws anything, the report names the error, the line and the
// command, on the screen and on stderr, and the run ends with status 1.
TEST_F(WexaproFaults, EveryTypeMismatchAndOverflowForm) {
  struct Form {
    const char* text;
    bool real;         // read as a real (SLEEP), else as an integer
    const char* kind;  // the report's error name
  };
  const Form forms[] = {
      // Type characters that do not fit the number.
      {"1.5&", false, "Type mismatch"},
      {"1E2&", false, "Type mismatch"},
      {"1D2&", false, "Type mismatch"},
      {"1.5%", false, "Type mismatch"},
      {"1E2%", false, "Type mismatch"},
      {"40000%", false, "Type mismatch"},
      {"-32769%", false, "Type mismatch"},
      {"&H10000%", false, "Type mismatch"},
      {"&O200000%", false, "Type mismatch"},
      {"1.5&", true, "Type mismatch"},
      {"2E1&", true, "Type mismatch"},
      {"0.5%", true, "Type mismatch"},
      {"99999%", true, "Type mismatch"},
      // Integers beyond 16 bits.
      {"32768", false, "Overflow"},
      {"-32769", false, "Overflow"},
      {"32767.5", false, "Overflow"},
      {"-32768.51", false, "Overflow"},
      {"1E5", false, "Overflow"},
      {"1D10", false, "Overflow"},
      {"40000&", false, "Overflow"},
      {"40000!", false, "Overflow"},
      {"&H10000", false, "Overflow"},
      {"&HFFFF&", false, "Overflow"},
      {"&O200000", false, "Overflow"},
      {"99999999999999999999", false, "Overflow"},
      {"1E39", false, "Overflow"},
      // Reals beyond single precision, and hex and octal beyond 32 bits.
      {"1E39", true, "Overflow"},
      {"-3.5E38", true, "Overflow"},
      {"1D99999999999", true, "Overflow"},
      {"&H100000000", true, "Overflow"},
      {"&O40000000000", true, "Overflow"},
  };
  // Where the bad number goes: each integer form in turn in another
  // command and argument.
  struct Slot {
    const char* keyword;
    std::vector<std::string> args;  // "#" is the bad number
  };
  const Slot slots[] = {
      {"COLOR", {"#", "1"}},
      {"COLOR", {"14", "#"}},
      {"SCREEN", {"#"}},
      {"CENTER", {"#", "text"}},
      {"LOCATE", {"#", "1"}},
      {"LOCATE", {"1", "#"}},
      {"BOX", {"7", "20", "60", "300", "200", "Caption", "15", "0", "1", "#"}},
      {"BOX", {"#", "20", "60", "300", "200", "Caption", "15", "0", "1", "0"}},
      {"BUTTON", {"100", "250", "0", "Caption", "#"}},
      {"BUTTON", {"100", "#", "0", "Caption", "1"}},
  };
  size_t next_slot = 0;
  for (const Form& f : forms) {
    const Slot real_slot{"SLEEP", {"#"}};
    const Slot& slot = f.real ? real_slot : slots[next_slot++ % std::size(slots)];
    std::vector<std::string> items = slot.args;
    for (std::string& item : items)
      if (item == "#") item = f.text;
    // A comment line first, so the failing command is on line 2 and its
    // bad item on line 3.
    const std::string script = "' faults\r\n" + std::string(slot.keyword) +
                               "\r\n" + Line(items) + "PRINT \"after\"\r\n";
    const std::string what = std::string(f.text) + " in " + slot.keyword;
    Result r = PlayScript(script);
    EXPECT_EQ(r.status, 1) << what << ": " << Describe(r);
    // The bad item's own line and column.
    size_t column = 1;
    for (const std::string& item : items) {
      if (item == f.text) break;
      column += item.size() + 2;
    }
    const std::string kind = f.kind;
    const std::string head = "S.wex:3:" + std::to_string(column) +
                             ": error: " + kind + ": argument ";
    EXPECT_EQ(r.err.substr(0, head.size()), head) << what;
    EXPECT_NE(r.err.find(" of " + std::string(slot.keyword) + ", '" + f.text +
                         "', "),
              std::string::npos)
        << what << ": " << r.err;
  }
}

// Closing the window in the middle of a SLEEP ends the run at once, as an
// orderly end: status 0, what was drawn before it on the screen.
TEST_F(WexaproFaults, WindowClosedInTheMiddleOfSleep) {
  Result r = PlayScript("PRINT \"A\"\r\nSLEEP\r\n100\r\nPRINT \"B\"\r\n",
                        "wait 30\nclose\n");
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "");
  platform::Display want = CyanScreen();
  want.Print("A", true);
  EXPECT_TRUE(SameScreen(dir_ / "end.png", want));
}

// Many short waits in a row each last their own time on the virtual clock:
// 20000 waits of one clock tick take 20000 ticks (about 1099 s), and the
// script plays to its end.
TEST_F(WexaproFaults, ManyShortSleepsEachTakeTheirOwnTime) {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "SLEEP\r\n 0.01 \r\n";
  script += "PRINT \"END\"\r\n";
  Result r = PlayScript(script,
                        "wait 1050\nshot early.png\nwait 100\nshot late.png\n");
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "");
  platform::Display before = CyanScreen();
  platform::Display after = CyanScreen();
  after.Print("END", true);
  EXPECT_TRUE(SameScreen(dir_ / "early.png", before)) << "at 1050 s";
  EXPECT_TRUE(SameScreen(dir_ / "late.png", after)) << "at 1150 s";
  after.Print("", true);
  EXPECT_TRUE(SameScreen(dir_ / "end.png", after));
}

}  // namespace
}  // namespace interpreter
