// The command table and the rules of a script's bytes: what a command item
// stands for, the names messages and suggestions use, where the script and
// its lines end.
#include "script/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/lines.h"

namespace script {
namespace {

TEST(CommandsTest, AnItemStandsForTheFirstCommandItMatches) {
  struct Case {
    std::string item;
    Command command;
  };
  const Case cases[] = {
      {"PRINT \"Hi\";", Command::kPrint},  {"print \"Hi\"", Command::kPrint},
      {"PRINT .", Command::kPrintDot},     {"Print .;", Command::kPrintDot},
      {"PRINT.", Command::kPrint},         {"PRINTER", Command::kPrint},
      {"COLOR", Command::kColor},          {"colour", Command::kNone},
      {"SCREEN 9", Command::kScreen},      {"CLS", Command::kCls},
      {"CLSX", Command::kCls},             {"CENTER", Command::kCenter},
      {"BEEP", Command::kBeep},            {"LOCATE", Command::kLocate},
      {"SLEEP", Command::kSleep},          {"BOX", Command::kBox},
      {"box", Command::kBox},              {"BOXES", Command::kNone},
      {"BOX ", Command::kNone},            {"BUTTON", Command::kButton},
      {"Button", Command::kButton},        {"BUTTONS", Command::kNone},
      {"' a remark", Command::kComment},   {"'", Command::kComment},
      {" PRINT", Command::kNone},          {"", Command::kNone},
      {"PRIN", Command::kNone},            {"\xE9" "CLS", Command::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindCommand(c.item), c.command) << testing::PrintToString(c.item);
}

TEST(CommandsTest, NamesComeFromTheTable) {
  EXPECT_EQ(CommandName(Command::kPrintDot), "PRINT");
  EXPECT_EQ(CommandName(Command::kPrint), "PRINT");
  EXPECT_EQ(CommandName(Command::kButton), "BUTTON");
  EXPECT_EQ(CommandName(Command::kNone), "");
  EXPECT_EQ(CommandName(Command::kComment), "");
  const std::vector<std::string_view> want = {
      "PRINT", "COLOR", "SCREEN", "CLS", "CENTER", "BEEP", "LOCATE", "SLEEP",
      "BOX", "BUTTON"};
  EXPECT_EQ(CommandNames(), want);
  for (std::string_view name : CommandNames())
    EXPECT_NE(FindCommand(name), Command::kNone) << name;
}

TEST(LinesTest, CtrlZEndsTheScriptAndEachLineEndIsOne) {
  EXPECT_EQ(ScriptBytes("BEEP\r\n\x1A" "junk"), "BEEP\r\n");
  EXPECT_EQ(ScriptBytes("BEEP"), "BEEP");
  EXPECT_EQ(ScriptBytes("\x1A"), "");
  // Line ends of "A\r\nB\rC\nD\n\rE" by the rule, byte after byte.
  const std::string bytes = "A\r\nB\rC\nD\n\rE";
  std::string ends;
  int lone_lfs = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char previous = i > 0 ? bytes[i - 1] : '\0';
    switch (LineEndAt(previous, bytes[i])) {
      case LineEnd::kNone: ends += '.'; break;
      case LineEnd::kEnds: ends += 'E'; break;
      case LineEnd::kAfterCr: ends += 'c'; break;
    }
    lone_lfs += LoneLf(previous, bytes[i]);
  }
  EXPECT_EQ(ends, ".Ec.E.E.EE.");  // CR LF, CR, LF, LF CR: five lines end
  EXPECT_EQ(lone_lfs, 2);
  EXPECT_TRUE(LoneLf('\0', '\n'));  // an LF first in the file
}

}  // namespace
}  // namespace script
