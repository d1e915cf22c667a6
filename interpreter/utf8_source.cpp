#include "interpreter/utf8_source.h"

#include <cstring>

#include "platform/code_page_437.h"

namespace interpreter {
namespace {

constexpr size_t kChunk = 16 * 1024;

// Length of the sequence a lead byte begins (0: not a lead byte).
int SequenceLength(uint8_t b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

int DecodeUtf8(std::string_view bytes, uint32_t& code_point) {
  if (bytes.empty()) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  int length = SequenceLength(p[0]);
  if (length == 0 || size_t(length) > bytes.size()) return 0;
  uint32_t c = length == 1 ? p[0] : p[0] & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    c = c << 6 | (p[k] & 0x3F);
  }
  // Overlong three- and four-byte forms, surrogates, beyond U+10FFFF.
  if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
      (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
    return 0;
  code_point = c;
  return length;
}

Utf8Source::Utf8Source(ByteSource& inner, bool force_utf8, Replaced replaced)
    : inner_(inner), force_(force_utf8), replaced_(std::move(replaced)) {}

bool Utf8Source::FillIn() {
  if (ended_) return false;
  in_.erase(0, in_pos_);
  in_pos_ = 0;
  size_t had = in_.size();
  in_.resize(had + kChunk);
  size_t n = inner_.Read(in_.data() + had, kChunk);
  in_.resize(had + n);
  if (n == 0) ended_ = true;
  return n > 0;
}

void Utf8Source::Start() {
  if (started_) return;
  started_ = true;
  while (in_.size() < 3 && FillIn()) {
  }
  marked_ = in_.size() >= 3 && in_.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (marked_) in_pos_ = 3;
  utf8_ = marked_ || force_;
}

void Utf8Source::Emit(uint8_t byte, char* buffer, size_t& n) {
  buffer[n++] = char(byte);
  ++out_offset_;
}

size_t Utf8Source::Read(char* buffer, size_t size) {
  Start();
  if (size == 0) return 0;
  if (!utf8_) {  // pass-through: first what was read ahead, then the file
    if (in_pos_ < in_.size()) {
      size_t n = std::min(size, in_.size() - in_pos_);
      std::memcpy(buffer, in_.data() + in_pos_, n);
      in_pos_ += n;
      return n;
    }
    return inner_.Read(buffer, size);
  }
  size_t n = 0;
  while (n < size) {
    // A source may hand on fewer bytes than asked: a character is whole
    // once 4 bytes are here, or all that are left.
    while (in_.size() - in_pos_ < 4 && FillIn()) {
    }
    if (in_pos_ >= in_.size()) break;
    uint8_t lead = uint8_t(in_[in_pos_]);
    uint32_t code_point = 0;
    int length = DecodeUtf8(std::string_view(in_).substr(in_pos_), code_point);
    if (length == 0) {
      if (replaced_) replaced_(out_offset_, kMalformed + lead);
      Emit('?', buffer, n);
      ++in_pos_;
      continue;
    }
    in_pos_ += size_t(length);
    std::optional<uint8_t> c = platform::UnicodeToCp437(code_point);
    if (!c) {
      if (replaced_) replaced_(out_offset_, code_point);
      Emit('?', buffer, n);
    } else {
      Emit(*c, buffer, n);
    }
  }
  return n;
}

}  // namespace interpreter
