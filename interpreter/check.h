// wexapro --check: reads a script through the player's own reader and
// commands, against a display without a host, and says what the player
// would do wrong or surprisingly, with line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "interpreter/diagnostic.h"
#include "script/item_reader.h"

namespace interpreter {

// The first `keep` diagnostics of one script in the order of their
// positions, and the number of errors and warnings in all. The check ends
// at the first error, as the player does; line ends, marks and bytes after
// Ctrl-Z are looked at in the whole file. `utf8`: as --utf8. Memory stays
// flat: it grows with `keep`, not with the script.
struct CheckSummary {
  std::vector<Diagnostic> first;
  int64_t errors = 0, warnings = 0;
};
CheckSummary CheckScript(script::ByteSource& source, bool utf8, size_t keep);
// Every diagnostic of one script.
std::vector<Diagnostic> CheckScript(script::ByteSource& source, bool utf8);

// Checks each path as given (regular files only, never waited on); with
// `fix`, first rewrites LF-only line ends as CR LF (FixLineEnds: a durable
// replace, or an error saying why not). Diagnostics and a one-line summary
// on `out`. Returns 0 when no script has an error, else 1.
int RunCheck(const std::vector<std::string>& paths, bool fix, bool utf8,
             std::ostream& out);

}  // namespace interpreter
