#include "script/commands.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/ascii.h"

namespace script {

namespace {

// Whether `item` begins with the entry's keyword (kWhole: is it), its
// letters in either case.
constexpr bool Matches(std::string_view item, const CommandEntry& e) {
  const std::string_view k = e.keyword;
  if (item.size() < k.size() ||
      (e.match == CommandEntry::kWhole && item.size() != k.size()))
    return false;
  for (size_t i = 0; i < k.size(); ++i)
    if (text::AsciiUpper(item[i]) != k[i]) return false;  // k is upper case
  return true;
}

// The table's entries in order, each a constant where it is matched, so
// the compiler sees every keyword as it would one written out.
template <size_t... I>
Command Find(std::string_view item, std::index_sequence<I...>) {
  Command found = Command::kNone;
  ((Matches(item, kCommands[I]) && (found = kCommands[I].command, true)) ||
   ...);
  return found;
}

}  // namespace

Command FindCommand(std::string_view item) {
  if (!item.empty() && item[0] == '\'') return Command::kComment;
  return Find(item, std::make_index_sequence<std::size(kCommands)>());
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
