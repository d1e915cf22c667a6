#include "interpreter/diagnostic.h"

namespace interpreter {

namespace {

constexpr char kCtrlZ = 26;  // nothing after it is read

}  // namespace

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
  int64_t n = 0;
  for (size_t i = 0; i < bytes.size() && bytes[i] != kCtrlZ; ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ++n;
  return n;
}

std::string WithCrLf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  size_t i = 0;
  for (; i < bytes.size() && bytes[i] != kCtrlZ; ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  out.append(bytes, i, std::string::npos);
  return out;
}

}  // namespace interpreter
