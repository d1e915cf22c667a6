/*
 * Checks what one command item does to the machine and which argument items it takes from the
 * reader. For the dispatch table, the outcome of a run is flattened into a single string and
 * compared with a string built from the expected values, so mode, colours, cursor, text, error and
 * next item are checked together. Other tests run several items on one rig, where the order
 * matters because they share the reader and the screen. The centring and waiting helpers are also
 * called directly, on a machine without a script.
 */
#include "interpreter/interpreter.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <sstream>
#include <string>

#include "tests/support/scripted_host.h"
#include "platform/colours.h"
#include "platform/machine.h"
#include "platform/port/host_port.h"
#include "script/item_reader.h"

namespace interpreter {
namespace {

using script::ErrorName;
using script::ItemReader;
using script::MemorySource;
using script::ScriptFailure;
using test_support::ScriptedHost;

// A machine in text mode, a reader on the items after the command item, and
// the interpreter.
struct Rig {
  // Members are built in declaration order, so the machine must stay ahead of the host, the source
  // ahead of the reader, and both machine and reader ahead of the interpreter.
  explicit Rig(std::string rest)
      : source(std::move(rest)), reader(source), interpreter(machine, reader) {}
  platform::Machine machine;
  ScriptedHost host{machine};
  MemorySource source;
  ItemReader reader;
  Interpreter interpreter;
};

// Runs the item; describes what happened as an error (if any) and the text.
std::string RunAndDescribe(Rig& rig, const std::string& item) {
  std::ostringstream o;
  // A failure does not end the description: the state left behind is reported too, which is how a
  // row can check that a refused command moved nothing.
  try {
    rig.interpreter.RunLine(item);
  } catch (const ScriptFailure& f) {
    o << ErrorName(f.error().kind) << " in line " << f.error().line << " ("
      << f.error().command << ") ";
  }
  const platform::Display& d = rig.machine.display();
  o << "mode=" << d.mode().number << " smode=" << rig.interpreter.screen_mode()
    << " fg=" << d.foreground() << " bg=" << d.background() << " at="
    << d.CursorRow() << "," << d.CursorColumn()
    << " beeps=" << rig.host.beep_times.size();
  if (d.mode().text) {
    for (int row = 1; row <= 25; ++row) {
      std::string line;
      int first = 0;
      for (int col = 1; col <= 80; ++col) {
        char c = char(d.CharAt(0, row, col));
        // Column 0 means that no character has been seen yet. Leading blanks only move the start,
        // so Hi centred in row 3 comes out as r3c40'Hi'.
        if (c != ' ' && first == 0) first = col;
        if (first) line += c;
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (first) o << " r" << row << "c" << first << "'" << line << "'";
    }
  }
  // The next unread item shows how many arguments the command took. Reading it consumes it, so
  // AtEnd is asked first and nothing may read from the rig before this.
  if (rig.reader.AtEnd()) o << " next=END";
  else o << " next='" << rig.reader.ReadString() << "'";
  return o.str();
}

// The defaults describe an item that does nothing and leaves X unread, so a row names only what
// differs. An empty next stands for the end of the items, and text needs its own leading blank
// because it is appended as it is.
struct Want {
  int mode = 0, smode = 0, fg = 7, bg = 0, row = 1, col = 1, beeps = 0;
  std::string text, next = "X", error;
};
std::string Format(const Want& w) {
  std::ostringstream o;
  if (!w.error.empty()) o << w.error << " ";
  // The labels and their order must match RunAndDescribe character for character, or every row of
  // the table fails.
  o << "mode=" << w.mode << " smode=" << w.smode << " fg=" << w.fg
    << " bg=" << w.bg << " at=" << w.row << "," << w.col
    << " beeps=" << w.beeps << w.text
    << (w.next.empty() ? " next=END" : " next='" + w.next + "'");
  return o.str();
}

struct DispatchCase {
  std::string item, rest;
  Want want;
};

// The item, the argument items after it, and what must happen.
TEST(RunLine, Dispatch) {
  const std::string ifc = "Illegal function call in line 1 ";
  // Some commands match by their beginning and others only as a whole item: colors, CENTERX and
  // locatex run, while BOXES and BUTTON 1 do nothing and leave X unread. PRINT takes its text by
  // position: PRINTAB"Hi" shows "Hi, with seven characters dropped in front and one at the end.
  // SCREEN 99 is refused, yet the interpreter's screen mode already holds 99 while the display
  // stays in mode 0.
  const DispatchCase cases[] = {
      {"' comment", "X", {}},
      {"'PRINT \"x\"", "X", {}},
      {"", "X", {}},
      {"HELLO", "X", {}},
      {"PRINT .", "X", {.row = 2}},
      {"PRINT .;", "X", {}},
      {"print .;", "X", {}},
      {"PRINT .x", "X", {.row = 2}},
      {"PRINT .\"x\"", "X", {.row = 2}},
      {"PRINT \"Hello\";", "X", {.col = 6, .text = " r1c1'Hello'"}},
      {"PRINT \"Hello\"", "X", {.row = 2, .text = " r1c1'Hello'"}},
      {"print \"x\"", "X", {.row = 2, .text = " r1c1'x'"}},
      {"PRINT \"\";", "X", {}},
      {"PRINT \"\"", "X", {.row = 2}},
      {"PRINT x", "X", {}},
      {"PRINTAB\"Hi\"", "X", {.row = 2, .text = " r1c1'\"Hi'"}},
      {"PRINT x;", "X", {.error = ifc + "(PRINT)"}},
      {"PRINT \"", "X", {.error = ifc + "(PRINT)"}},
      {"COLOR", "14, 1\r\nX", {.fg = 14, .bg = 1}},
      {"colors", "14, 1\r\nX", {.fg = 14, .bg = 1}},
      {"COLOR", "40, 1\r\nX", {.error = ifc + "(COLOR)"}},
      {"COLOR", "1, 99999", {.next = "", .error = "Overflow in line 1 (COLOR)"}},
      {"COLOR", "14", {.next = "", .error = "Input past end of file in line 1 (COLOR)"}},
      {"SCREEN 9", "0, X", {}},
      {"SCREEN", "99, X", {.smode = 99, .error = ifc + "(SCREEN)"}},
      {"CENTER", "3, Hi\r\nX", {.row = 3, .col = 42, .text = " r3c40'Hi'"}},
      {"CENTER", "2, \"\"\r\nX", {.row = 2, .col = 41}},
      {"CENTERX", "1,abc, X", {.col = 43, .text = " r1c40'abc'"}},
      {"CENTER", "30, Hi\r\nX", {.error = ifc + "(CENTER)"}},
      {"BEEP", "X", {.beeps = 1}},
      {"beeper", "X", {.beeps = 1}},
      {"LOCATE", "5, 10\r\nX", {.row = 5, .col = 10}},
      {"locatex", "5, 10\r\nX", {.row = 5, .col = 10}},
      {"LOCATE", "5, 81\r\nX", {.error = ifc + "(LOCATE)"}},
      {"SLEEP", "0.1, X", {}},
      {"SLEEP", "1E39, X", {.error = "Overflow in line 1 (SLEEP)"}},
      // Text mode refuses drawing, but only after every item was read.
      {"BOX", "7, 20, 60, 300, 200, My window, 15, 0, 0, 1, X",
       {.error = ifc + "(BOX)"}},
      {"box", "1,2,3,4,5", {.next = "", .error = "Input past end of file in line 1 (BOX)"}},
      {"BOX 7", "X", {}},
      {"BOXES", "X", {}},
      {"BUTTON", "100, 50, 0, OK, 7, X", {.error = ifc + "(BUTTON)"}},
      {"Button", "100, 50, 0, OK", {.next = "", .error = "Input past end of file in line 1 (BUTTON)"}},
      {"BUTTON 1", "X", {}},
  };
  for (const DispatchCase& c : cases) {
    // Each row gets a new rig, so no cursor, colour or screen mode carries over from the row
    // before.
    Rig rig(c.rest);
    EXPECT_EQ(RunAndDescribe(rig, c.item), Format(c.want))
        << "item [" << c.item << "] before [" << c.rest << "]";
  }
}

// One reader feeds the whole sequence: SCREEN takes 13, COLOR takes 40, and reading X proves that
// no second colour was taken. The later SCREEN takes 9 and COLOR takes 5 and 1, which leaves Y.
TEST(RunLine, ScreenModeValueGovernsColorAndCls) {
  // SCREEN 13: COLOR takes one item; CLS re-selects 13.
  Rig rig("13, 40, X, 9, 5, 1, Y");
  rig.interpreter.RunLine("SCREEN");
  EXPECT_EQ(rig.machine.display().mode().number, 13);
  rig.interpreter.RunLine("COLOR");
  EXPECT_EQ(rig.machine.display().foreground(), 40);
  EXPECT_EQ(rig.reader.ReadString(), "X");
  rig.interpreter.RunLine("CLS");
  EXPECT_EQ(rig.machine.display().mode().number, 13);
  // Back to a mode below 13: two items again.
  rig.interpreter.RunLine("SCREEN");
  rig.interpreter.RunLine("COLOR");
  EXPECT_EQ(rig.machine.display().foreground(), 5);
  EXPECT_EQ(rig.reader.ReadString(), "Y");
}

TEST(RunLine, ClsWithoutScreenLeavesGraphicsForText) {
  Rig rig("X");
  // The mode is set on the display itself, so the interpreter has run no SCREEN and its own screen
  // mode is still 0. CLS goes by that value, not by the mode on display.
  rig.machine.display().SetMode(9);
  rig.machine.display().FloodFill(0, 0, platform::colours::kCyan);
  rig.interpreter.RunLine("CLS");
  EXPECT_EQ(rig.machine.display().mode().number, 0);
  EXPECT_EQ(rig.machine.display().CursorRow(), 1);
  EXPECT_EQ(rig.machine.display().CursorColumn(), 1);
  // In text mode CLS clears the text.
  rig.machine.display().Print("junk", false);
  rig.interpreter.RunLine("cls");
  EXPECT_EQ(rig.machine.display().CharAt(0, 1, 1), ' ');
}

TEST(CenterText, Columns) {
  // The columns equal 41 - n / 2 with halves rounded to the even neighbour: n = 3 gives 39.5 and
  // so 40, n = 5 gives 38.5 and so 38. From n = 81 the column is 0, which is off the screen.
  const std::pair<size_t, int64_t> cases[] = {
      {0, 41}, {1, 40}, {2, 40}, {3, 40}, {4, 39}, {5, 38}, {6, 38},
      {7, 38}, {8, 37}, {9, 36}, {14, 34}, {23, 30}, {31, 26}, {79, 2},
      {80, 1}, {81, 0}, {82, 0}};
  for (auto [n, column] : cases) EXPECT_EQ(CenterColumn(n), column) << "n=" << n;
  // Rule for odd n = 2m + 1: 40 - m when even, else 41 - m.
  for (size_t m = 0; m < 60; ++m) {
    // The cast comes before the subtraction because m is unsigned and passes 40. With m = 59 the
    // value is -19, which is odd, so -18 is expected.
    int64_t low = 40 - int64_t(m);
    EXPECT_EQ(CenterColumn(2 * m + 1), low % 2 == 0 ? low : low + 1);
  }
}

TEST(CenterText, PrintsAtTheColumnAndRefusesOffScreen) {
  platform::Machine machine;
  // 80 characters are the longest text that fits: they start in column 1 and end in column 80. One
  // more would start in column 0.
  CenterText(machine.display(), 5, std::string(80, 'w'));
  EXPECT_EQ(machine.display().CharAt(0, 5, 1), 'w');
  EXPECT_EQ(machine.display().CharAt(0, 5, 80), 'w');
  EXPECT_THROW(CenterText(machine.display(), 5, std::string(81, 'w')),
               platform::IllegalFunctionCall);
  // The column here is 41 - 50000 = -49959, so a far negative value has to be refused as well.
  EXPECT_THROW(CenterText(machine.display(), 5, std::string(100000, 'w')),
               platform::IllegalFunctionCall);
  EXPECT_THROW(CenterText(machine.display(), 26, "x"),
               platform::IllegalFunctionCall);
}

TEST(WaitSeconds, LastsAtLeastTheTimeOnTheTickClock) {
  // A wait ends on a tick, so it may last up to one tick longer than asked. The upper bounds allow
  // for that tick plus 2 milliseconds.
  const double tick = 1 / platform::Machine::kTicksPerSecond;
  struct Case {
    float seconds;
    double at_least, at_most;
  };
  const Case cases[] = {
      {0.5f, 0.5, 0.5 + tick + 0.002},
      {0.0f, 0.0005, tick + 0.002},  // the next tick
      {-1.0f, 0, 0},                 // at once
      {3.0f, 3.0, 3.0 + tick + 0.002},
  };
  for (const Case& c : cases) {
    platform::Machine machine;
    ScriptedHost host(machine);
    double start = host.now();
    WaitSeconds(machine, c.seconds);
    double waited = host.now() - start;
    EXPECT_GE(waited, c.at_least) << c.seconds;
    EXPECT_LE(waited, c.at_most) << c.seconds;
  }
}

TEST(WaitSeconds, AWaitOverMidnightLastsItsFullTime) {
  platform::Machine machine;
  ScriptedHost host(machine);
  // The clock starts 0.3 seconds before midnight, so the day turns over inside the 2 second wait.
  // Comparing plain times of day would go wrong there.
  host.midnight_start = 86400.0 - 0.3;
  WaitSeconds(machine, 2.0f);
  EXPECT_GE(host.now(), 2.0);
}

// What a show draws as text is kept where it is drawn: PRINT and CENTER
// in their cells, a window's title and a button's text in big letters.
TEST(ShownText, PrintCenterWindowAndButtonCaptions) {
  Rig rig("9\r\n"
          "PRINT \"Title\"\r\n"
          "CENTER\r\n3, Subtitle\r\n"
          "BOX\r\n7, 100, 100, 400, 200, My window, 15, 0, 0, 1\r\n"
          "BUTTON\r\n120, 150, 0, Press me, 1\r\n");
  platform::HostPort(rig.machine).display().KeepText(true);
  rig.interpreter.RunLine("SCREEN");
  // The command names come from the same reader as their arguments, so each command must take
  // exactly its own items for the next name to be read as a command.
  for (int i = 0; i < 4; ++i) rig.interpreter.RunLine(rig.reader.ReadString());
  std::vector<std::string> runs;
  for (const platform::TextRun& r :
       platform::HostPort(rig.machine).display().ShownText())
    runs.push_back(std::to_string(r.box().x) + "," + std::to_string(r.box().y) +
                   " " + std::to_string(r.box().w) + "x" +
                   std::to_string(r.box().h) + " " + r.text);
  // Mode 9 has cells of 8 by 14 pixels. Subtitle has 8 characters and starts in column 37 of row
  // 3, so its box is at x = 36 * 8 = 288, y = 2 * 14 = 28 and is 64 wide.
  EXPECT_EQ(runs, (std::vector<std::string>{
                      "0,0 40x14 Title", "288,28 64x14 Subtitle",
                      "105,105 72x8 My window", "146,158 64x8 Press me"}));
}

}  // namespace
}  // namespace interpreter
