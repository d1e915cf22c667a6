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

// The UTF-8 mark a script may begin with.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// One character of a script read as UTF-8, from the start of `bytes` (not
// empty; the rest of the input, or at least 4 bytes of it): the code page
// 437 byte it is played as and how many bytes it takes. A byte that begins
// no well-formed character is one "?"; so is a character code page 437
// lacks. `replaced`: the code point put in for ("?"), or for a malformed
// byte 0x110000 + the byte; 0 when none was.
struct PlayedChar {
  uint8_t byte = 0;
  size_t length = 1;
  uint32_t replaced = 0;
};
PlayedChar PlayUtf8(std::string_view bytes);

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
