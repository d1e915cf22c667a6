/*
 * Formats numbers, text and captions as CR LF lines; CaptionLine first has FormOfCaption classify
 * the caption, then adds quotes, a tab or nothing, or throws.
 */
#include "script/records.h"

#include <stdexcept>

namespace script {

std::string FormatNumber(int64_t value) {
  // Negating after the cast to unsigned avoids signed overflow at the lowest int64_t; for -5 it
  // wraps round to 5, giving "-5 ".
  std::string digits = std::to_string(value < 0 ? -uint64_t(value)
                                                : uint64_t(value));
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string TextLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return line;
}

std::string IntegerLine(int16_t value) { return FormatNumber(value) + "\r\n"; }

CaptionForm FormOfCaption(std::string_view caption) {
  // The reader drops NUL from every item, and Ctrl-Z ends the script.
  if (caption.find_first_of(std::string_view("\0\x1a", 2)) != std::string_view::npos)
    return CaptionForm::kRefused;
  // A blank counts at either end, a tab only at the front, since reading trims just blanks from
  // the end.
  const bool needs_quotes =
      caption.find_first_of(",\r\n") != std::string_view::npos ||
      (!caption.empty() && (caption.front() == ' ' || caption.front() == '\t' ||
                            caption.back() == ' '));
  const bool has_quote = caption.find('"') != std::string_view::npos;
  // In a,"b the inner quote would end the quoted item early.
  if (has_quote && needs_quotes) return CaptionForm::kRefused;
  if (needs_quotes) return CaptionForm::kQuoted;
  // A quote further in, as in 5" disk, stays plain.
  if (!caption.empty() && caption.front() == '"') return CaptionForm::kAfterTab;
  return CaptionForm::kPlain;
}

std::string CaptionLine(std::string_view caption) {
  switch (FormOfCaption(caption)) {
    case CaptionForm::kPlain:
      return TextLine(caption);
    case CaptionForm::kQuoted:
      return TextLine("\"" + std::string(caption) + "\"");
    case CaptionForm::kAfterTab:
      return TextLine("\t" + std::string(caption));
    case CaptionForm::kRefused:
      break;
  }
  throw std::invalid_argument("caption cannot be written: " +
                              std::string(caption));
}

}  // namespace script
