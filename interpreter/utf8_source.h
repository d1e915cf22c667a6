// Scripts written as UTF-8. A script that begins with the UTF-8 mark
// (EF BB BF), or any script when asked, is decoded and its characters
// handed on as code page 437 bytes; a character code page 437 lacks, and a
// byte that is no part of a well-formed sequence, becomes "?". Any other
// script passes through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/item_reader.h"

namespace interpreter {

class Utf8Source : public script::ByteSource {
 public:
  // `replaced` (optional) hears of every "?" put in for a character:
  // its offset in the bytes handed on, and the code point (or, for a
  // malformed byte, 0x110000 + the byte).
  using Replaced = std::function<void(int64_t offset, uint32_t code_point)>;
  static constexpr uint32_t kMalformed = 0x110000;

  Utf8Source(script::ByteSource& inner, bool force_utf8, Replaced replaced = {});

  // Whether the script is read as UTF-8 (known after the first Read).
  bool utf8() { Start(); return utf8_; }
  // Whether it began with the mark.
  bool marked() { Start(); return marked_; }

  size_t Read(char* buffer, size_t size) override;

 private:
  void Start();
  bool FillIn();  // more input bytes into in_; false at the end
  void Emit(uint8_t byte, char* buffer, size_t& n);

  script::ByteSource& inner_;
  bool force_;
  Replaced replaced_;
  bool started_ = false, utf8_ = false, marked_ = false, ended_ = false;
  std::string in_;   // input bytes not yet decoded
  size_t in_pos_ = 0;
  int64_t out_offset_ = 0;
};

}  // namespace interpreter
