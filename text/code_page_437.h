// The PC's character set, code page 437, as Unicode sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Unicode code point to code page 437 (nullopt: no such character).
std::optional<uint8_t> UnicodeToCp437(uint32_t code_point);
// UTF-8 text to code page 437, dropping characters it cannot show and
// bytes that are no part of a well-formed character.
std::string Utf8ToCp437(std::string_view utf8);
// The character a code shows as a code point: 1-31 and 127 their
// pictures, 0 itself.
uint32_t Cp437ToUnicode(uint8_t code);
// Text on the screen as UTF-8: each code as the character it shows, 0 (an
// empty cell) a blank.
std::string ShownCp437ToUtf8(std::string_view cp437);

}  // namespace text
