// The PC's character set, code page 437, as Unicode sees it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point to code page 437 (nullopt: no such character).
std::optional<uint8_t> UnicodeToCp437(uint32_t code_point);
// UTF-8 text to code page 437, dropping characters it cannot show.
std::string Utf8ToCp437(std::string_view utf8);
// The character a code shows, as Unicode: codes 1-31 and 127 are their
// pictures, 0 a space.
uint32_t Cp437ToUnicode(uint8_t code);
// Code page 437 text as UTF-8, each code as the character it shows.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace platform
