/*
 * Runs EditField on a mode 9 screen with scripted keys and checks the text it gives back, the
 * cells it draws and where it leaves the cursor. Keys are queued before the call, since EditField
 * returns only when the entry is over. An Enter ends the entry normally; a script that runs out
 * closes the window instead, and the exception freezes the screen as it looked while the field
 * waited. The expected row is printed on a second display and compared pixel by pixel.
 */
#include "designer/edit_field.h"

#include <gtest/gtest.h>

#include "tests/support/pixels.h"
#include "platform/port/host_port.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"

namespace designer {
namespace {

using test_support::KeyStep;
using test_support::ScriptedHost;
using test_support::Step;

// A mode 9 screen with the text cursor at (row, column).
struct Field {
  // Declared before host, which takes a reference to it while being constructed.
  platform::Machine machine;
  ScriptedHost host{machine, ScriptedHost::AtEnd::kClose};
  Field(int row, int column) {
    machine.display().SetMode(9);
    machine.display().Locate(row, column);
  }
};

// The cells the field should show: `cells` from `column` on, each drawn as
// printed text in its colour (`colours`, one digit per cell, or all 15).
platform::Display ExpectedRow(int row, int column, const std::string& cells,
                              const std::string& colours = "") {
  platform::Display d;
  d.SetMode(9);
  for (size_t i = 0; i < cells.size(); ++i) {
    // The digit is hexadecimal: E is 14 and C is 12. A non-empty `colours` must be as long as
    // `cells`, or stoi throws on the missing digit.
    int colour = colours.empty() ? 15 : std::stoi(colours.substr(i, 1), 0, 16);
    d.SetColor(colour, std::nullopt);
    d.Locate(row, column + int(i));
    d.Print(std::string(1, cells[i]), false);
  }
  return d;
}

testing::AssertionResult ShowsRow(const platform::Display& actual,
                                  const platform::Display& expected, int row) {
  using namespace test_support;
  // A text row in mode 9 is 14 pixels high (350 / 25), and the full width of 640 is compared, so
  // stray output elsewhere in the row fails too.
  return SameRegion(PageOf(actual, 0), PageOf(expected, 0), 0, CellY(row),
                    640, 14);
}

std::vector<Step> Keys(std::initializer_list<platform::Key> keys) {
  std::vector<Step> steps;
  for (auto k : keys) steps.push_back({Step::kKey, k});
  return steps;
}

struct EntryCase {
  const char* name;
  std::vector<Step> keys;  // an Enter ends each
  int max_length;
  std::string text;   // FieldText afterwards
  std::string cells;  // what the field's row shows from the start column
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

// Takes `a` by value, so the case table can chain typed text and special keys without changing
// either operand.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using test_support::kBackspace;
using test_support::kEnter;
using test_support::kEsc;
using test_support::kF2;
using test_support::kF3;
using test_support::kLeft;
using test_support::kTab;
using test_support::kUp;
using test_support::Typed;

class EditFieldEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(EditFieldEntry, GivesTextAndCells) {
  const EntryCase& c = GetParam();
  Field f(20, 14);
  f.host.Add(c.keys);
  f.host.AddKey(kEnter);
  // The old content must not survive: with Enter at once the result is empty.
  std::string FieldText = "stale";
  EditField(f.machine, FieldText, int16_t(c.max_length), 15, 15);
  EXPECT_EQ(FieldText, c.text);
  EXPECT_TRUE(ShowsRow(f.machine.display(), ExpectedRow(20, 14, c.cells), 20));
  // Every write ends with a line end.
  EXPECT_EQ(f.machine.display().CursorRow(), 21);
  EXPECT_EQ(f.machine.display().CursorColumn(), 1);
  EXPECT_EQ(f.machine.display().foreground(), 15);
}

// The cells include the blank that replaces the mark. For AB and a Backspace, the mark stood in
// the third cell and then in the second, so A and two blanks remain. With a maximum of 0 only the
// mark's own cell is used. Esc, Tab and characters such as 127 and 200 neither end the entry nor
// add to it.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldEntry,
    testing::Values(
        EntryCase{"Typed", Typed("OK"), 30, "OK", "OK "},
        EntryCase{"EnterAtOnce", {}, 30, "", " "},
        EntryCase{"BackspaceKeepsFirst", Typed("AB") + Keys({kBackspace}), 30,
                  "A", "A  "},
        EntryCase{"BackspaceOnEmpty", Keys({kBackspace}) + Typed("x"), 30, "x",
                  "x "},
        EntryCase{"BackspaceAll",
                  Typed("ab") + Keys({kBackspace, kBackspace, kBackspace}), 30,
                  "", "   "},
        EntryCase{"RetypeAfterBackspace",
                  Typed("abc") + Keys({kBackspace}) + Typed("Z"), 30, "abZ",
                  "abZ "},
        EntryCase{"MaximumLength", Typed("abcdef"), 3, "abc", "abc "},
        EntryCase{"ZeroLength", Typed("abc"), 0, "", " "},
        EntryCase{"BlanksAndSymbols", Typed(" a,~ "), 30, " a,~ ", " a,~  "},
        EntryCase{"IgnoredKeys",
                  Typed("a") +
                      Keys({kEsc, kTab, kF2, kF3, kUp, kLeft, {127, 14},
                            {200, 0}, {1, 30}, {0, 30}}) +
                      Typed("b"),
                  30, "ab", "ab "}),
    [](const testing::TestParamInfo<EntryCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The mark stands after the last character while the field waits.
TEST(EditField, MarkFollowsTheTextInItsOwnColour) {
  struct Case {
    std::vector<Step> keys;
    std::string cells, colours;
  };
  // The colours passed below are 14 for the text and 12 for the mark, hence E and C. With a
  // maximum of 3 the d of abcd is dropped and the mark waits in the fourth cell.
  for (const Case& c :
       {Case{{}, "_", "C"}, Case{Typed("ab"), "ab_", "EEC"},
        Case{Typed("ab") + Keys({kBackspace}), "a_ ", "ECE"},
        Case{Typed("abcd"), "abc_", "EEEC"}}) {
    Field f(5, 20);
    f.host.Add(c.keys);
    // The script runs out while the field waits for the next key.
    std::string FieldText;
    EXPECT_THROW(EditField(f.machine, FieldText, 3, 14, 12),
                 platform::WindowClosed);
    EXPECT_TRUE(
        ShowsRow(f.machine.display(), ExpectedRow(5, 20, c.cells, c.colours), 5))
        << c.cells;
  }
}

TEST(EditField, FitTestRefusesAFieldPastColumn80) {
  Field f(20, 51);
  // Waits in the buffer to show that a refused field consumes no input.
  platform::HostPort(f.machine).PushKey({'x', 45});
  std::string FieldText = "stale";
  EditField(f.machine, FieldText, 30, 15, 15);
  // The text is emptied even though nothing was entered.
  EXPECT_EQ(FieldText, "");
  EXPECT_EQ(platform::HostPort(f.machine).keys_buffered(),
            1);  // no key was read
  // The message at the cursor: 36 characters from column 51 wrap once.
  std::string message = kFieldTooLong;
  // 30 of the 36 characters fill columns 51 to 80 and 6 go to row 21; the line end then puts the
  // cursor on row 22.
  platform::Display expected;
  expected.SetMode(9);
  expected.Locate(20, 51);
  expected.Print(message, true);
  EXPECT_TRUE(ShowsRow(f.machine.display(), expected, 20));
  EXPECT_TRUE(ShowsRow(f.machine.display(), expected, 21));
  EXPECT_EQ(f.machine.display().CursorRow(), 22);
}

TEST(EditField, FieldEndingInColumn80Fits) {
  // The limit case: 30 characters take columns 50 to 79 and the mark takes 80. Starting at 51, the
  // mark would need column 81.
  Field f(20, 50);
  std::string thirty(30, 'w');
  f.host.Type(thirty + "more");
  std::string FieldText;
  EXPECT_THROW(EditField(f.machine, FieldText, 30, 15, 15),
               platform::WindowClosed);
  // No Enter was pressed, so the text is kept up to date while typing and survives the exception.
  EXPECT_EQ(FieldText, thirty);
  EXPECT_TRUE(
      ShowsRow(f.machine.display(), ExpectedRow(20, 50, thirty + "_"), 20));
}

TEST(EditField, KeysWaitingBeforeTheCallAreReadFirst) {
  Field f(20, 14);
  // These go straight into the machine's key buffer, while the x and the Enter come from the
  // script during the call.
  for (char c : std::string("pre"))
    platform::HostPort(f.machine).PushKey({uint8_t(c), 0});
  f.host.Type("x");
  f.host.AddKey(kEnter);
  std::string FieldText;
  EditField(f.machine, FieldText, 30, 15, 15);
  EXPECT_EQ(FieldText, "prex");
}

}  // namespace
}  // namespace designer
