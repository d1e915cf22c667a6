// What --check and the player say about a script, in the form editors and
// CI understand; the player uses these without the checker itself.
#pragma once

#include <cstdint>
#include <string>

namespace interpreter {

struct Diagnostic {
  int64_t line = 0, column = 0;  // 1-based; 0 0: the file as a whole
  bool error = false;            // the player stops here
  std::string message;
  bool operator==(const Diagnostic&) const = default;
};

// "path:line:column: error: message" (or "path: warning: ..." for the
// file as a whole).
std::string FormatDiagnostic(const std::string& path, const Diagnostic& d);

// The warning for a script whose line ends are all an LF alone.
std::string LfOnlyMessage();

// The number of line ends that are an LF alone, before any Ctrl-Z.
int64_t LoneLineFeeds(const std::string& bytes);

}  // namespace interpreter
