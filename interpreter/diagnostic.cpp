#include "interpreter/diagnostic.h"

#include <algorithm>

#include "interpreter/utf8_source.h"
#include "platform/code_page_437.h"

namespace interpreter {

namespace {

constexpr char kCtrlZ = 26;  // nothing after it is read

// Code points a terminal does not show as a character of their own: C1
// controls, the line and paragraph separators, bidirectional controls.
bool Unprintable(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C ||
         c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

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

void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else {  // code page 437 has nothing beyond the basic plane
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Printable(std::string_view bytes, bool cp437) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t b = uint8_t(bytes[i]);
    if (b == '\\' || b == '\r' || b == '\n' || b == '\t' || b == 0) {
      Escape(b, out);
      ++i;
    } else if (cp437) {
      AppendUtf8(platform::Cp437ToUnicode(b), out);
      ++i;
    } else {
      uint32_t c = 0;
      const size_t length = size_t(DecodeUtf8(bytes.substr(i), c));
      if (length > 0 && !Unprintable(c)) {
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
