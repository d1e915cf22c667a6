// UTF-8 as RFC 3629 has it, strictly: no overlong forms, no surrogates,
// nothing beyond U+10FFFF. Every decoder of the toolkit reads through this
// one, so a byte sequence means the same wherever it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

struct Utf8Char {
  enum Kind {
    kChar,       // a well-formed character: code_point, length bytes
    kMalformed,  // the first byte begins no well-formed character
    kCutOff,     // the bytes begin one but end before it does
  } kind = kMalformed;
  uint32_t code_point = 0;
  size_t length = 0;  // kChar: the character's bytes
};

// The character at the start of `bytes` (kMalformed when `bytes` is
// empty). A reader that has all of its input treats kCutOff as kMalformed;
// one that reads in pieces reads on first.
Utf8Char DecodeUtf8(std::string_view bytes);

// Appends `code_point` (at most U+10FFFF, no surrogate) as UTF-8.
void AppendUtf8(uint32_t code_point, std::string& out);

}  // namespace text
