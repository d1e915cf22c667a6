#include "script/commands.h"

#include <algorithm>

#include "text/ascii.h"

namespace script {

Command FindCommand(std::string_view item) {
  if (!item.empty() && item[0] == '\'') return Command::kComment;
  for (const CommandEntry& e : kCommands) {
    const bool found = e.match == CommandEntry::kWhole
                           ? text::AsciiSameFold(item, e.keyword)
                           : text::AsciiStartsWithFold(item, e.keyword);
    if (found) return e.command;
  }
  return Command::kNone;
}

std::vector<std::string_view> CommandNames() {
  std::vector<std::string_view> names;
  for (const CommandEntry& e : kCommands) {
    std::string_view name = CommandName(e.command);
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  return names;
}

}  // namespace script
