// wexapro --check: reads a script through the player's own reader and
// commands, against a display without a host, and says what the player
// would do wrong or surprisingly, with line and column.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "script/item_reader.h"

namespace interpreter {

struct Diagnostic {
  int64_t line = 0, column = 0;  // 1-based; 0 0: the file as a whole
  bool error = false;            // the player stops here
  std::string message;
  bool operator==(const Diagnostic&) const = default;
};

// Every diagnostic of one script, in the order of their positions. The
// check ends at the first error, as the player does; line ends, marks and
// bytes after Ctrl-Z are looked at in the whole file. `utf8`: as --utf8.
std::vector<Diagnostic> CheckScript(script::ByteSource& source, bool utf8);

// "path:line:column: error: message" (or "path: warning: ..." for the
// file as a whole).
std::string FormatDiagnostic(const std::string& path, const Diagnostic& d);

// The warning for a script whose line ends are all an LF alone.
std::string LfOnlyMessage();

// The number of line ends that are an LF alone, before any Ctrl-Z.
int64_t LoneLineFeeds(const std::string& bytes);
// The bytes with each such LF turned into CR LF.
std::string WithCrLf(const std::string& bytes);

// Checks each path as given; with `fix`, first rewrites LF-only line ends as
// CR LF (atomically, keeping the file's permissions). Diagnostics and a
// one-line summary on `out`. Returns 0 when no script has an error, else 1.
int RunCheck(const std::vector<std::string>& paths, bool fix, bool utf8,
             std::ostream& out);

}  // namespace interpreter
