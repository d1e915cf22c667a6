// The commands a script is made of: each one's keyword and how a command
// item is matched against it. Finding a command, naming it in messages and
// --check's "did you mean" all read this one table.
#pragma once

#include <string_view>
#include <vector>

namespace script {

enum class Command {
  kNone, kComment, kPrintDot, kPrint, kColor, kScreen, kCls, kCenter, kBeep,
  kLocate, kSleep, kBox, kButton,
};

struct CommandEntry {
  Command command;
  std::string_view keyword;  // upper case; the command's name up to a blank
  enum Match { kBegins, kWhole } match;  // the item begins with it, or is it
};

// In the order an item is matched (PRINT . before PRINT). Keywords are
// compared without regard to case. An item beginning with ' is a comment.
inline constexpr CommandEntry kCommands[] = {
    {Command::kPrintDot, "PRINT .", CommandEntry::kBegins},
    {Command::kPrint, "PRINT", CommandEntry::kBegins},
    {Command::kColor, "COLOR", CommandEntry::kBegins},
    {Command::kScreen, "SCREEN", CommandEntry::kBegins},
    {Command::kCls, "CLS", CommandEntry::kBegins},
    {Command::kCenter, "CENTER", CommandEntry::kBegins},
    {Command::kBeep, "BEEP", CommandEntry::kBegins},
    {Command::kLocate, "LOCATE", CommandEntry::kBegins},
    {Command::kSleep, "SLEEP", CommandEntry::kBegins},
    {Command::kBox, "BOX", CommandEntry::kWhole},
    {Command::kButton, "BUTTON", CommandEntry::kWhole},
};

// What a command item stands for.
Command FindCommand(std::string_view item);

// The command's name as written in upper case ("" for kNone and kComment).
constexpr std::string_view CommandName(Command command) {
  for (const CommandEntry& e : kCommands)
    if (e.command == command) return e.keyword.substr(0, e.keyword.find(' '));
  return {};
}

// Every name a command item can mean, once each, in the table's order.
std::vector<std::string_view> CommandNames();

}  // namespace script
