#include "text/utf8.h"

namespace text {

Utf8Char DecodeUtf8(std::string_view bytes) {
  Utf8Char c;
  if (bytes.empty()) return c;
  const uint8_t lead = uint8_t(bytes[0]);
  if (lead < 0x80) return {Utf8Char::kChar, lead, 1};
  // The length a lead byte gives, and the range its second byte must fall
  // in: the narrower ranges refuse overlong forms (E0, F0), surrogates (ED)
  // and code points beyond U+10FFFF (F4).
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return c;  // a continuation byte, C0, C1 or F5-FF
  }
  uint32_t code_point = lead & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) {
    if (k == bytes.size()) return {Utf8Char::kCutOff, 0, 0};
    const uint8_t b = uint8_t(bytes[k]);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return c;
    code_point = code_point << 6 | (b & 0x3Fu);
  }
  return {Utf8Char::kChar, code_point, length};
}

void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace text
