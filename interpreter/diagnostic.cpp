/*
 * Turns diagnostics into the lines that editors read, so that script bytes quoted in them can
 * neither break a line nor send control codes to a terminal. FormatDiagnostic builds the text and
 * passes the path and each message through Printable, which walks the bytes character by character
 * and leaves to Escape what must not be shown. No state is kept between calls.
 */
#include "interpreter/diagnostic.h"

#include <algorithm>

#include "interpreter/line_ends.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace interpreter {

namespace {

// Code points a terminal does not show as a character of their own: C1
// controls, the line and paragraph separators, bidirectional controls.
bool Unprintable(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C ||
         c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Meant only for bytes that need an escape: anything outside the four named cases comes out as
// hex, so 'A' would become \x41.
void Escape(uint8_t byte, std::string& out) {
  switch (byte) {
    case '\\': out += "\\\\"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    default: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
}

}  // namespace

std::string Printable(std::string_view bytes, bool cp437) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t b = uint8_t(bytes[i]);
    // Escaped in both modes. The backslash is doubled so that a script's own "\n" in two
    // characters stays distinct from a real LF.
    if (b == '\\' || b == '\r' || b == '\n' || b == '\t' || b == 0) {
      Escape(b, out);
      ++i;
    } else if (cp437) {
      text::AppendUtf8(text::Cp437ToUnicode(b), out);
      ++i;
    } else {
      // A malformed sequence counts as length 0 but still uses up one byte, so the loop always
      // advances and decoding starts afresh at the next byte. A well-formed but unprintable
      // character is escaped whole: U+009B, bytes C2 9B, gives \xC2\x9B.
      const text::Utf8Char c = text::DecodeUtf8(bytes.substr(i));
      const size_t length = c.kind == text::Utf8Char::kChar ? c.length : 0;
      if (length > 0 && !Unprintable(c.code_point)) {
        out.append(bytes, i, length);
        i += length;
      } else {  // each byte of it
        for (size_t end = i + std::max<size_t>(length, 1); i < end; ++i)
          Escape(uint8_t(bytes[i]), out);
      }
    }
  }
  return out;
}

std::string FormatDiagnostic(const std::string& path, const Diagnostic& d) {
  const std::string file = Printable(path) + ":";
  auto where = [&](int64_t line, int64_t column) {
    return line > 0 ? file + std::to_string(line) + ":" + std::to_string(column) + ":"
                    : file;
  };
  // The path is read as UTF-8 even when the message is code page 437: only script text is decoded
  // that way.
  std::string out = where(d.line, d.column) +
                    (d.error ? " error: " : " warning: ") +
                    Printable(d.message, d.cp437);
  for (const Note& n : d.notes)
    out += "\n" + where(n.line, n.column) + " note: " + Printable(n.message, d.cp437);
  return out;
}

std::string LfOnlyMessage() {
  return "line ends are LF only: the player needs CR LF and reads this file "
         "as a few long items (wexapro --check --fix converts it)";
}

int64_t LoneLineFeeds(const std::string& bytes) {
  // A null output makes Convert count without building text. The fresh object suits `bytes`
  // holding the script from its start.
  return LineEndFix().Convert(bytes, nullptr);
}

}  // namespace interpreter
