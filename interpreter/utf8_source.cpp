#include "interpreter/utf8_source.h"

#include <cstring>

#include "text/code_page_437.h"
#include "text/utf8.h"

namespace interpreter {
namespace {

constexpr size_t kChunk = 16 * 1024;

}  // namespace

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
  marked_ = std::string_view(in_).substr(0, 3) == kUtf8Mark;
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
    const PlayedChar c = PlayUtf8(std::string_view(in_).substr(in_pos_));
    if (c.replaced && replaced_) replaced_(out_offset_, c.replaced);
    Emit(c.byte, buffer, n);
    in_pos_ += c.length;
  }
  return n;
}

PlayedChar PlayUtf8(std::string_view bytes) {
  const text::Utf8Char c = text::DecodeUtf8(bytes);
  if (c.kind != text::Utf8Char::kChar)  // a cut-off one too: all is here
    return {'?', 1, Utf8Source::kMalformed + uint8_t(bytes[0])};
  std::optional<uint8_t> code = text::UnicodeToCp437(c.code_point);
  if (!code) return {'?', c.length, c.code_point};
  return {*code, c.length, 0};
}

}  // namespace interpreter
