#include "script/item_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "script/lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace script {
namespace {

constexpr uint8_t kCtrlZ = uint8_t(kEndOfScript);

// The bytes that stop a run of ordinary item characters: CR, LF, NUL and
// Ctrl-Z for every kind of item, and a kind's printable stops (comma, blank,
// quote). Where the machine has SSE2 a run is scanned 32 bytes a step:
// control codes (below 32) and the printable stops are found together, and a
// control code that is no stop (a tab) is passed over through the table.
// Elsewhere, and for the tail of the buffer, the table is used byte by byte.
template <uint8_t... Printables>
struct StopSet {
  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> t{};
    ((t[Printables] = true), ...);
    t['\r'] = t['\n'] = t[0] = t[kCtrlZ] = true;
    return t;
  }();

#if defined(__SSE2__)
  // Bit i set when p[i] is a control code or a printable stop.
  static unsigned Candidates(const uint8_t* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit =
        _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(31)), _mm_setzero_si128());
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(Printables))))),
     ...);
    return unsigned(_mm_movemask_epi8(hit));
  }
#endif

  // First position in [p, e) holding a stop byte, or e.
  static const uint8_t* Find(const uint8_t* p, const uint8_t* e) {
#if defined(__SSE2__)
    while (e - p >= 32) {
      uint32_t bits = Candidates(p) | Candidates(p + 16) << 16;
      while (bits) {
        const uint8_t* hit = p + __builtin_ctz(bits);
        if (kTable[*hit]) return hit;
        bits &= bits - 1;
      }
      p += 32;
    }
#endif
    while (p != e && !kTable[*p]) ++p;
    return p;
  }
};

using StringStops = StopSet<','>;
using QuotedStops = StopSet<'"'>;
using NumberStops = StopSet<',', ' '>;

[[noreturn]] void Fail(ErrorKind kind, int64_t line) {
  throw ScriptFailure(ScriptError{kind, line, {}, 0, {}});
}

// ---- numeric literals ----

// A scanned number: either a &H/&O literal with its integer value, or a
// decimal 0.digits x 10^exp10 (digits without leading or trailing zeros;
// empty for zero).
struct Scanned {
  bool radix = false;
  int64_t integer = 0;
  bool negative = false;
  std::string digits;
  int64_t exp10 = 0;
  std::optional<ErrorKind> error;
};

inline bool Skippable(char c) { return c == '\t' || c == '\n'; }

int DigitValue(char c, int base) {
  int d;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  else return -1;
  return d < base ? d : -1;
}

// The exact value of a decimal without fractional part, if it has at most
// 18 digits.
std::optional<int64_t> WholeValue(const Scanned& s) {
  if (s.digits.empty()) return 0;
  if (s.exp10 > 18 || int64_t(s.digits.size()) > s.exp10) return std::nullopt;
  int64_t v = 0;
  for (int64_t i = 0; i < s.exp10; ++i)
    v = v * 10 + (i < int64_t(s.digits.size()) ? s.digits[size_t(i)] - '0' : 0);
  return s.negative ? -v : v;
}

bool FitsInteger(int64_t v) { return v >= -32768 && v <= 32767; }

void ScanRadix(std::string_view text, size_t i, Scanned& s) {
  s.radix = true;
  ++i;  // the '&'
  int base = 8;
  if (i < text.size() && (text[i] == 'H' || text[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'O' || text[i] == 'o')) {
    ++i;
  }
  uint64_t v = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], base);
    if (d < 0) break;
    v = v * uint64_t(base) + uint64_t(d);
    if (v > 0xFFFFFFFFull) {
      overflow = true;
      v = 0xFFFFFFFFull;
    }
  }
  if (overflow) {
    s.error = ErrorKind::kOverflow;
    return;
  }
  char type = i < text.size() ? text[i] : '\0';
  if (type == '&') {
    s.integer = int64_t(v);  // unsigned 32-bit
    return;
  }
  // Up to 16 bits: a 16-bit two's complement value; up to 32: 32-bit.
  s.integer = v <= 0xFFFF ? int64_t(int16_t(uint16_t(v)))
                          : int64_t(int32_t(uint32_t(v)));
  if (type == '%' && !FitsInteger(s.integer)) s.error = ErrorKind::kTypeMismatch;
}

Scanned Scan(std::string_view text) {
  Scanned s;
  size_t i = 0, n = text.size();
  while (i < n && Skippable(text[i])) ++i;
  if (i < n && text[i] == '&') {
    ScanRadix(text, i, s);
    return s;
  }
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    s.negative = text[i] == '-';
    ++i;
  }
  bool point = false, mantissa = false;
  int64_t int_digits = 0;
  for (; i < n; ++i) {
    char c = text[i];
    if (Skippable(c)) continue;
    if (c >= '0' && c <= '9') {
      mantissa = true;
      if (s.digits.empty() && c == '0') {
        if (point) --s.exp10;  // leading zero after the point
        continue;
      }
      s.digits.push_back(c);
      if (!point) ++int_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!mantissa) return Scanned{};  // no number: 0
  bool exponent = false;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' ||
                text[i] == 'd')) {
    exponent = true;
    ++i;
    while (i < n && Skippable(text[i])) ++i;
    bool negative_exp = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negative_exp = text[i] == '-';
      ++i;
    }
    int64_t e = 0;
    for (; i < n; ++i) {
      char c = text[i];
      if (Skippable(c)) continue;
      if (c < '0' || c > '9') break;
      e = std::min<int64_t>(e * 10 + (c - '0'), 1000000);
    }
    s.exp10 += negative_exp ? -e : e;
  }
  s.exp10 += int_digits;
  while (!s.digits.empty() && s.digits.back() == '0') s.digits.pop_back();
  if (s.digits.empty()) s.exp10 = 0;

  char type = i < n ? text[i] : '\0';
  if (type == '&' || type == '%') {
    if (point || exponent) {
      s.error = ErrorKind::kTypeMismatch;
    } else if (type == '%') {
      auto v = WholeValue(s);
      if (!v || !FitsInteger(*v)) s.error = ErrorKind::kTypeMismatch;
    }
  }
  return s;
}

// The common case: an optional sign and one to five digits, nothing else.
inline bool PlainInteger(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    i = 1;
  }
  size_t digits = text.size() - i;
  if (digits < 1 || digits > 5) return false;
  int32_t v = 0;
  for (; i < text.size(); ++i) {
    unsigned d = unsigned(uint8_t(text[i])) - '0';
    if (d > 9) return false;
    v = v * 10 + int32_t(d);
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

IntegerValue IntegerFromText(std::string_view text) {
  int32_t plain;
  if (PlainInteger(text, plain)) {
    if (!FitsInteger(plain)) return {0, ErrorKind::kOverflow};
    return {int16_t(plain), {}};
  }
  Scanned s = Scan(text);
  if (s.error) return {0, s.error};
  if (s.radix) {
    if (!FitsInteger(s.integer)) return {0, ErrorKind::kOverflow};
    return {int16_t(s.integer), {}};
  }
  if (s.digits.empty()) return {0, {}};
  if (s.exp10 > 5) return {0, ErrorKind::kOverflow};  // |value| >= 100000
  if (s.exp10 < 0) return {0, {}};                    // |value| < 0.1
  // Whole part, then round half to even on the exact decimal digits.
  size_t k = size_t(s.exp10);
  int64_t whole = 0;
  for (size_t j = 0; j < k; ++j)
    whole = whole * 10 + (j < s.digits.size() ? s.digits[j] - '0' : 0);
  if (k < s.digits.size()) {
    char first = s.digits[k];
    bool more = s.digits.size() > k + 1;  // trailing zeros are stripped
    if (first > '5' || (first == '5' && (more || whole % 2 != 0))) ++whole;
  }
  int64_t v = s.negative ? -whole : whole;
  if (!FitsInteger(v)) return {0, ErrorKind::kOverflow};
  return {int16_t(v), {}};
}

RealValue RealFromText(std::string_view text) {
  Scanned s = Scan(text);
  if (s.error) return {0, s.error};
  if (s.radix) return {float(s.integer), {}};
  if (s.digits.empty()) return {s.negative ? -0.0f : 0.0f, {}};
  std::string literal;
  literal.reserve(s.digits.size() + 16);
  literal = "0.";
  literal += s.digits;
  literal += 'e';
  literal += std::to_string(s.exp10);
  float v = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto [end, ec] =
      std::from_chars(literal.data(), literal.data() + literal.size(), v);
  (void)end;
  bool out_of_range = ec == std::errc::result_out_of_range;
#else
  // No float from_chars (libc++ 13): strtof rounds correctly too. The
  // literal has no sign and a '.' point, which every locale reads here
  // only under "C"; the programs never change the locale.
  v = std::strtof(literal.c_str(), nullptr);
  bool out_of_range = std::isinf(v) || v == 0;  // digits hold a non-zero
#endif
  if (out_of_range) {
    if (s.exp10 > 0) return {0, ErrorKind::kOverflow};
    v = 0;  // below the smallest single
  }
  return {s.negative ? -v : v, {}};
}

// ---- sources ----

size_t MemorySource::Read(char* buffer, size_t size) {
  size_t n = std::min(size, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

// ---- the reader ----

ItemReader::ItemReader(ByteSource& source, size_t buffer_size)
    : source_(source),
      buffer_(new uint8_t[std::max<size_t>(buffer_size, 1)]),
      capacity_(std::max<size_t>(buffer_size, 1)) {}

bool ItemReader::Fill() {
  if (ended_) return false;
  if (end_ > 0) before_buffer_ = buffer_[end_ - 1];
  base_ += int64_t(end_);
  pos_ = end_ = 0;
  size_t n = source_.Read(reinterpret_cast<char*>(buffer_.get()), capacity_);
  if (n == 0) {
    ended_ = true;
    return false;
  }
  end_ = n;
  return true;
}

std::string_view ItemReader::Upcoming(size_t n) {
  n = std::min(n, capacity_);
  if (end_ - pos_ < n && !ended_) {
    // What is left moves to the front, and more is read in behind it.
    if (pos_ > 0) {
      before_buffer_ = buffer_[pos_ - 1];
      std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
      base_ += int64_t(pos_);
      end_ -= pos_;
      pos_ = 0;
    }
    while (end_ < n) {
      size_t got = source_.Read(reinterpret_cast<char*>(buffer_.get()) + end_,
                                capacity_ - end_);
      if (got == 0) {
        ended_ = true;
        break;
      }
      end_ += got;
    }
  }
  std::string_view view(reinterpret_cast<const char*>(buffer_.get()) + pos_,
                        std::min(n, end_ - pos_));
  return ScriptBytes(view);
}

inline int ItemReader::Peek() {
  if (pos_ == end_ && !Fill()) return -1;
  uint8_t c = buffer_[pos_];
  if (c == kCtrlZ) {  // nothing after it is read
    ended_ = true;
    pos_ = end_;
    return -1;
  }
  return c;
}

// Counts the LF at pos_ unless a CR came right before it.
inline void ItemReader::CountLf() {
  uint8_t before = pos_ > 0 ? buffer_[pos_ - 1] : before_buffer_;
  if (LineEndAt(char(before), '\n') == LineEnd::kEnds) ++line_;
}

inline int ItemReader::SkipBlanks() {
  if (pos_ < end_) {  // the common case: the next byte is there, no blank
    uint8_t c = buffer_[pos_];
    if (c != ' ' && c != kCtrlZ) return c;
  }
  for (;;) {
    int c = Peek();
    if (c != ' ') return c;
    const uint8_t* p = buffer_.get() + pos_;
    const uint8_t* e = buffer_.get() + end_;
    while (p != e && *p == ' ') ++p;
    pos_ = size_t(p - buffer_.get());
  }
}

bool ItemReader::AtEnd() { return Peek() < 0; }

bool ItemReader::OnlyBlanksLeft() { return SkipBlanks() < 0; }

void ItemReader::BeginItem() {
  if (SkipBlanks() < 0) Fail(ErrorKind::kInputPastEnd, line_);
  item_line_ = line_;
  item_offset_ = base_ + int64_t(pos_);
  item_column_ = item_offset_ - line_start_ + 1;
}

// Unquoted string item: up to a comma, a CR or the end. NULs and LFs are
// dropped, and so is a CR that directly follows LFs.
template <bool kKeep>
ItemReader::Terminator ItemReader::CollectString(std::string* out) {
  bool after_lf = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return Terminator::kEnd;
    const uint8_t* p = buffer_.get() + pos_;
    const uint8_t* q = StringStops::Find(p, buffer_.get() + end_);
    if (q != p) {
      if constexpr (kKeep)
        out->append(reinterpret_cast<const char*>(p), size_t(q - p));
      after_lf = false;
    }
    pos_ = size_t(q - buffer_.get());
    if (pos_ == end_) continue;
    switch (*q) {
      case ',':
        ++pos_;
        return Terminator::kComma;
      case '\r':
        ++line_;
        ++pos_;
        LineStartsAt(pos_);
        if (!after_lf) return Terminator::kCr;
        after_lf = false;
        break;
      case '\n':
        CountLf();
        ++pos_;
        LineStartsAt(pos_);
        after_lf = true;
        break;
      case 0:
        ++pos_;
        after_lf = false;  // a CR after it no longer follows an LF
        break;
      default:  // Ctrl-Z
        ended_ = true;
        pos_ = end_;
        return Terminator::kEnd;
    }
  }
}

// Quoted string item, after the opening quote: up to the next quote or the
// end; everything but NUL belongs to it.
void ItemReader::CollectQuoted(std::string& out) {
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    const uint8_t* p = buffer_.get() + pos_;
    const uint8_t* q = QuotedStops::Find(p, buffer_.get() + end_);
    out.append(reinterpret_cast<const char*>(p), size_t(q - p));
    pos_ = size_t(q - buffer_.get());
    if (pos_ == end_) continue;
    switch (*q) {
      case '"':
        ++pos_;
        return;
      case '\r':
        ++line_;
        ++pos_;
        LineStartsAt(pos_);
        out.push_back('\r');
        break;
      case '\n':
        CountLf();
        ++pos_;
        LineStartsAt(pos_);
        out.push_back('\n');
        break;
      case 0:
        ++pos_;
        break;
      default:  // Ctrl-Z
        ended_ = true;
        pos_ = end_;
        return;
    }
  }
}

// Numeric item: up to a comma, a CR, a blank or the end. NULs are dropped;
// LFs stay (the number reader skips them), a CR right after LFs is dropped.
ItemReader::Terminator ItemReader::CollectNumber(std::string& out) {
  bool after_lf = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) return Terminator::kEnd;
    const uint8_t* p = buffer_.get() + pos_;
    const uint8_t* q = NumberStops::Find(p, buffer_.get() + end_);
    if (q != p) {
      out.append(reinterpret_cast<const char*>(p), size_t(q - p));
      after_lf = false;
    }
    pos_ = size_t(q - buffer_.get());
    if (pos_ == end_) continue;
    switch (*q) {
      case ',':
        ++pos_;
        return Terminator::kComma;
      case ' ':
        ++pos_;
        return Terminator::kOther;
      case '\r':
        ++line_;
        ++pos_;
        LineStartsAt(pos_);
        if (!after_lf) return Terminator::kCr;
        after_lf = false;
        break;
      case '\n':
        CountLf();
        ++pos_;
        LineStartsAt(pos_);
        out.push_back('\n');
        after_lf = true;
        break;
      case 0:
        ++pos_;
        after_lf = false;  // a CR after it no longer follows an LF
        break;
      default:  // Ctrl-Z
        ended_ = true;
        pos_ = end_;
        return Terminator::kEnd;
    }
  }
}

// The separator after an item.
void ItemReader::Finish(Terminator terminator) {
  switch (terminator) {
    case Terminator::kComma:
    case Terminator::kEnd:
      return;
    case Terminator::kCr:
      if (Peek() == '\n') LineStartsAt(++pos_);  // CR LF: one line end, counted
      return;
    case Terminator::kOther: {
      int c = SkipBlanks();
      if (c == ',') {
        ++pos_;
      } else if (c == '\r') {
        ++line_;
        ++pos_;
        LineStartsAt(pos_);
        if (Peek() == '\n') LineStartsAt(++pos_);
      }
      return;
    }
  }
}

namespace {

// An unquoted string item loses its leading blanks and tabs and its
// trailing blanks (trailing tabs stay). Blanks can lead the collected text
// when an LF or a NUL before them was dropped.
inline void Trim(std::string& s) {
  if (s.empty() || (s.back() != ' ' && s[0] != '\t' && s[0] != ' ')) return;
  size_t last = s.find_last_not_of(' ');
  if (last == std::string::npos) {
    s.clear();
    return;
  }
  s.resize(last + 1);
  if (s[0] == '\t' || s[0] == ' ') s.erase(0, s.find_first_not_of(" \t"));
}

}  // namespace

void ItemReader::ReadString(std::string& out) {
  out.clear();
  BeginItem();
  const uint8_t* p = buffer_.get() + pos_;
  if (*p == '"') {
    ++pos_;
    CollectQuoted(out);
    Finish(Terminator::kOther);
    return;
  }
  // The common case: the item ends at a comma or a CR inside the buffer,
  // with the byte after the CR there too, and nothing to drop before it.
  const uint8_t* e = buffer_.get() + end_;
  const uint8_t* q = StringStops::Find(p, e);
  if (e - q >= 2 && (*q == '\r' || *q == ',')) {
    out.append(reinterpret_cast<const char*>(p), size_t(q - p));
    pos_ = size_t(q - buffer_.get()) + 1;
    if (*q == '\r') {
      ++line_;
      if (buffer_[pos_] == '\n') ++pos_;
      LineStartsAt(pos_);
    }
    Trim(out);
    return;
  }
  Terminator t = CollectString<true>(&out);
  Trim(out);
  Finish(t);
}

bool ItemReader::SkipComment() {
  if (SkipBlanks() != '\'') return false;
  item_line_ = line_;
  item_offset_ = base_ + int64_t(pos_);
  item_column_ = item_offset_ - line_start_ + 1;
  Finish(CollectString<false>(nullptr));
  return true;
}

std::string ItemReader::ReadString() {
  std::string s;
  ReadString(s);
  return s;
}

int16_t ItemReader::ReadInteger() {
  BeginItem();
  number_.clear();
  Finish(CollectNumber(number_));
  int32_t plain;
  if (PlainInteger(number_, plain) && FitsInteger(plain)) return int16_t(plain);
  IntegerValue v = IntegerFromText(number_);
  if (v.error) Fail(*v.error, item_line_);
  return v.value;
}

float ItemReader::ReadReal() {
  BeginItem();
  number_.clear();
  Finish(CollectNumber(number_));
  RealValue v = RealFromText(number_);
  if (v.error) Fail(*v.error, item_line_);
  return v.value;
}

}  // namespace script
