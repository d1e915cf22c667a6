/*
 * Each Take asks the display for the runs past the last serial taken, joins them as UTF-8 lines
 * and keeps the tail.
 */
#include "web/shown_text.h"

#include "text/code_page_437.h"

namespace web {

namespace {
constexpr size_t kKept = 4096;
}  // namespace

ShownTextReader::ShownTextReader(platform::DisplayPort display)
    : display_(display) {
  display_.KeepText(true);
}

std::string ShownTextReader::Take() {
  std::string utf8;
  for (const platform::TextRun& run : display_.ShownText(taken_)) {
    utf8 += text::ShownCp437ToUtf8(run.text);  // 10 too as its picture
    utf8 += '\n';
    if (run.serial > taken_) taken_ = run.serial;
  }
  // With 5000 bytes the search starts at 903, so a newline there leaves exactly 4096.
  if (utf8.size() > kKept) {
    // The last lines that fit.
    size_t cut = utf8.find('\n', utf8.size() - kKept - 1);
    utf8.erase(0, cut == std::string::npos ? utf8.size() : cut + 1);
  }
  return utf8;
}

}  // namespace web
