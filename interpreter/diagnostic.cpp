#include "interpreter/diagnostic.h"

#include "script/lines.h"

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
  const std::string_view script = script::ScriptBytes(bytes);
  int64_t n = 0;
  for (size_t i = 0; i < script.size(); ++i)
    if (script::LoneLf(i > 0 ? script[i - 1] : '\0', script[i])) ++n;
  return n;
}

std::string WithCrLf(const std::string& bytes) {
  const std::string_view script = script::ScriptBytes(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < script.size(); ++i) {
    if (script::LoneLf(i > 0 ? script[i - 1] : '\0', script[i])) out += '\r';
    out += script[i];
  }
  out.append(bytes, script.size(), std::string::npos);
  return out;
}

}  // namespace interpreter
