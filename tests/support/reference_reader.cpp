/*
 * Reads script items one byte at a time from a string in memory. A read skips blanks and notes the
 * item's line (StartItem), gathers the text up to its terminator (Collect), then consumes the rest
 * of the separator (AfterItem). Numeric reads pass the text to IntegerOf or RealOf, which parse it
 * into a Literal, check the errors the literal itself gives, then work out the value. Number
 * errors are thrown only after the separator is consumed, so reading can go on with the next item.
 */
#include "tests/support/reference_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace reference {
namespace {

[[noreturn]] void Fail(ErrorKind kind, int64_t line) { throw ReadFailure{kind, line}; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A numeric item's text taken apart by the literal rules.
struct Literal {
  bool number = false;  // false: no number at the start, the value is 0
  // "&H" / "&O" / "&" form.
  bool radix = false;
  bool beyond_32_bits = false;
  uint64_t bits = 0;
  // Decimal form.
  bool negative = false;
  std::string whole, fraction;  // the digits before and after the point
  bool point = false, exponent = false;
  int64_t exponent_value = 0;  // kept within +-10^12
  char type = 0;               // the character right after the number
};

Literal Parse(const std::string& text) {
  Literal l;
  size_t i = 0;
  while (i < text.size() && (text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < text.size() && text[i] == '&') {
    l.number = l.radix = true;
    ++i;
    int base = 8;
    if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
      base = 16;
      ++i;
    } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
      ++i;
    }
    for (; i < text.size(); ++i) {
      int d = HexDigit(text[i]);
      if (d < 0 || d >= base) break;
      l.bits = l.bits * uint64_t(base) + uint64_t(d);
      // Bits over 32 are cut off but remembered in the flag, so however many digits follow, the
      // product stays within 64 bits.
      if (l.bits > 0xFFFFFFFFu) {
        l.beyond_32_bits = true;
        l.bits &= 0xFFFFFFFFu;  // keeps the loop's arithmetic small
      }
    }
    if (i < text.size()) l.type = text[i];
    return l;
  }
  // Inside a decimal number tabs and LFs are skipped: take them out.
  std::string t;
  for (; i < text.size(); ++i)
    if (text[i] != '\t' && text[i] != '\n') t.push_back(text[i]);
  size_t j = 0;
  if (j < t.size() && (t[j] == '+' || t[j] == '-')) l.negative = t[j++] == '-';
  while (j < t.size() && IsDigit(t[j])) l.whole.push_back(t[j++]);
  if (j < t.size() && t[j] == '.') {
    l.point = true;
    ++j;
    while (j < t.size() && IsDigit(t[j])) l.fraction.push_back(t[j++]);
  }
  // Without a digit on either side of the point there is no number: "-" and ".E5" give a fresh
  // Literal, read as 0 without an error.
  if (l.whole.empty() && l.fraction.empty()) return Literal{};
  l.number = true;
  if (j < t.size() && (t[j] == 'E' || t[j] == 'e' || t[j] == 'D' || t[j] == 'd')) {
    l.exponent = true;
    ++j;
    bool negative = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) negative = t[j++] == '-';
    int64_t e = 0;
    while (j < t.size() && IsDigit(t[j])) {
      // Further digits are passed over without being added, so a long exponent can't overflow and
      // the character after it is still found.
      if (e < 1000000000000) e = e * 10 + (t[j] - '0');
      ++j;
    }
    l.exponent_value = negative ? -e : e;
  }
  if (j < t.size()) l.type = t[j];
  return l;
}

// A radix literal's value: up to 16 bits a 16-bit two's complement number,
// up to 32 bits a 32-bit one; followed by "&", the unsigned 32-bit number.
int64_t RadixValue(const Literal& l) {
  if (l.type == '&') return int64_t(l.bits);
  // &HFFFF is -1, &HFFFF& is 65535 and &H10000 is 65536.
  if (l.bits <= 0xFFFF) return l.bits >= 0x8000 ? int64_t(l.bits) - 0x10000 : int64_t(l.bits);
  return l.bits >= 0x80000000u ? int64_t(l.bits) - 0x100000000 : int64_t(l.bits);
}

bool InIntegerRange(int64_t v) { return v >= -32768 && v <= 32767; }

// The error a literal itself gives (before any rounding), or none.
bool LiteralError(const Literal& l, ErrorKind& kind) {
  if (!l.number) return false;
  if (l.radix) {
    if (l.beyond_32_bits) {
      kind = ErrorKind::kOverflow;
      return true;
    }
    if (l.type == '%' && !InIntegerRange(RadixValue(l))) {
      kind = ErrorKind::kTypeMismatch;
      return true;
    }
    return false;
  }
  if (l.type != '&' && l.type != '%') return false;
  kind = ErrorKind::kTypeMismatch;
  if (l.point || l.exponent) return true;
  if (l.type == '&') return false;
  // "%": the whole number must lie within -32768 to 32767.
  size_t z = 0;
  while (z < l.whole.size() && l.whole[z] == '0') ++z;
  // Leading zeros don't count towards the length, so 00032767% passes; five digits at most also
  // keep stoll within range.
  std::string digits = l.whole.substr(z);
  if (digits.size() > 5) return true;
  int64_t v = digits.empty() ? 0 : std::stoll(digits);
  return !InIntegerRange(l.negative ? -v : v);
}

}  // namespace

IntegerResult IntegerOf(const std::string& text) {
  IntegerResult r;
  Literal l = Parse(text);
  if (LiteralError(l, r.kind)) {
    r.failed = true;
    return r;
  }
  if (!l.number) return r;
  // LiteralError may have left a type mismatch here without failing, as for 12%; from now on
  // overflow is the only error left.
  r.kind = ErrorKind::kOverflow;
  if (l.radix) {
    int64_t v = RadixValue(l);
    if (!InIntegerRange(v)) {
      r.failed = true;
      return r;
    }
    r.value = int16_t(v);
    return r;
  }
  // value = 0.digits x 10^point, digits without leading zeros.
  std::string digits = l.whole + l.fraction;
  // 250E-2 has the digits 250 and the point at 3 - 2 = 1, so 2 is whole and the rest is 50:
  // exactly half, and 2 is even, so the result is 2. 35D-1 is 3 and a half, rounded to 4.
  int64_t point = int64_t(l.whole.size()) + l.exponent_value;
  size_t z = 0;
  while (z < digits.size() && digits[z] == '0') ++z;
  digits.erase(0, z);
  point -= int64_t(z);
  // Zero is settled before the size test, or 0E9 would overflow by its exponent alone.
  if (digits.find_first_not_of('0') == std::string::npos) return r;  // zero
  if (point > 5) {  // 100000 or more
    r.failed = true;
    return r;
  }
  if (point < 0) return r;  // below 0.1
  int64_t whole = 0;
  std::string rest;  // the digits after the point
  for (int64_t k = 0; k < point; ++k)
    whole = whole * 10 + (size_t(k) < digits.size() ? digits[size_t(k)] - '0' : 0);
  if (size_t(point) < digits.size()) rest = digits.substr(size_t(point));
  // Nearest, exact halves to even.
  if (!rest.empty()) {
    bool above_half = rest[0] > '5' ||
                      (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    bool half = rest[0] == '5' && !above_half;
    if (above_half || (half && whole % 2 == 1)) ++whole;
  }
  int64_t v = l.negative ? -whole : whole;
  // The range is tested after rounding: -32768.5 goes to the even -32768 and fits, while 32767.5
  // becomes 32768 and overflows.
  if (!InIntegerRange(v)) {
    r.failed = true;
    return r;
  }
  r.value = int16_t(v);
  return r;
}

RealResult RealOf(const std::string& text) {
  RealResult r;
  Literal l = Parse(text);
  if (LiteralError(l, r.kind)) {
    r.failed = true;
    return r;
  }
  if (!l.number) return r;
  if (l.radix) {
    r.value = float(RadixValue(l));
    return r;
  }
  // Rebuilt in the form strtof takes: 1D3 becomes 1.e3. Converting the text straight to float
  // rounds only once.
  std::string literal = (l.negative ? "-" : "") + (l.whole.empty() ? "0" : l.whole) + "." +
                        l.fraction + "e" + std::to_string(l.exponent_value);
  errno = 0;
  float v = std::strtof(literal.c_str(), nullptr);
  if (std::isinf(v)) {
    r.failed = true;
    r.kind = ErrorKind::kOverflow;
    return r;
  }
  r.value = v;
  return r;
}

ReferenceReader::ReferenceReader(std::string script) : data_(std::move(script)) {
  size_t z = data_.find('\x1A');
  if (z != std::string::npos) data_.resize(z);
}

bool ReferenceReader::AtEnd() const { return pos_ == data_.size(); }

bool ReferenceReader::OnlyBlanksLeft() {
  SkipBlanks();
  return AtEnd();
}

int64_t ReferenceReader::line() {
  for (; counted_ < pos_; ++counted_) {
    char c = data_[counted_];
    // CR LF counts once, at the CR. counted_ only moves forward, so each byte is looked at once
    // however often the line is asked for.
    if (c == '\r' || (c == '\n' && (counted_ == 0 || data_[counted_ - 1] != '\r'))) ++line_;
  }
  return line_;
}

void ReferenceReader::SkipBlanks() {
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
}

void ReferenceReader::StartItem() {
  SkipBlanks();
  if (AtEnd()) Fail(ErrorKind::kInputPastEnd, line());
  item_line_ = line();
}

ReferenceReader::Stop ReferenceReader::Collect(std::string& text, bool numeric) {
  // Marks where this item begins, so that a CR first in the item isn't joined to the LF of the
  // separator before it: in "\r\n\r\n" the second CR ends an empty item, while "AB\n\rCD" reads as
  // ABCD.
  const size_t start = pos_;
  while (pos_ < data_.size()) {
    char c = data_[pos_++];
    if (c == ',') return Stop::kComma;
    if (c == ' ' && numeric) return Stop::kBlank;
    if (c == '\r') {
      // Dropped when it directly follows an LF of this item.
      if (pos_ - 1 > start && data_[pos_ - 2] == '\n') continue;
      return Stop::kCr;
    }
    if (c == '\0') continue;
    // LFs stay in a numeric item because Parse treats them differently: skipped in a decimal, but
    // the end of the digits in "&H\n5".
    if (c == '\n' && !numeric) continue;
    text.push_back(c);
  }
  return Stop::kEnd;
}

void ReferenceReader::AfterItem(Stop stop) {
  if (stop == Stop::kComma) return;
  // After a blank, the end or a closing quote the separator may still follow, past more blanks.
  // Any other character is left to start the next item, so "5" 6 holds two.
  if (stop != Stop::kCr) {
    SkipBlanks();
    if (AtEnd()) return;
    if (data_[pos_] == ',') {
      ++pos_;
      return;
    }
    if (data_[pos_] != '\r') return;
    ++pos_;
  }
  if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
}

std::string ReferenceReader::ReadString() {
  StartItem();
  std::string text;
  if (data_[pos_] == '"') {
    ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"') {
      if (data_[pos_] != '\0') text.push_back(data_[pos_]);
      ++pos_;
    }
    if (pos_ < data_.size()) ++pos_;  // the closing quote
    AfterItem(Stop::kEnd);
    return text;
  }
  Stop stop = Collect(text, false);
  // Blanks can lead here though StartItem skipped some, since a dropped LF or NUL may stand before
  // them. Tabs are cut only in front; at the end just blanks go.
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) {
    text.clear();
  } else {
    text.erase(0, first);
    text.erase(text.find_last_not_of(' ') + 1);
  }
  AfterItem(stop);
  return text;
}

int16_t ReferenceReader::ReadInteger() {
  StartItem();
  std::string text;
  AfterItem(Collect(text, true));
  IntegerResult r = IntegerOf(text);
  if (r.failed) Fail(r.kind, item_line_);
  return r.value;
}

float ReferenceReader::ReadReal() {
  StartItem();
  std::string text;
  AfterItem(Collect(text, true));
  RealResult r = RealOf(text);
  if (r.failed) Fail(r.kind, item_line_);
  return r.value;
}

}  // namespace reference
