#include "interpreter/diagnostic.h"

#include "interpreter/line_ends.h"

namespace interpreter {

std::string FormatDiagnostic(const std::string& path, const Diagnostic& d) {
  std::string where = path + ":";
  if (d.line > 0)
    where += std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
  return where + (d.error ? " error: " : " warning: ") + d.message;
}

std::string LfOnlyMessage() {
  return "line ends are LF only: the player needs CR LF and reads this file "
         "as a few long items (wexapro --check --fix converts it)";
}

int64_t LoneLineFeeds(const std::string& bytes) {
  return LineEndFix().Convert(bytes, nullptr);
}

}  // namespace interpreter
