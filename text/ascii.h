// Letters compared and changed without regard to case, as DOS does it:
// A-Z and a-z only; every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace text {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);

// Whether `a` and `b` are the same but for the case of their letters.
constexpr bool AsciiSameFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Whether `s` begins with `prefix`, letters compared without regard to case.
constexpr bool AsciiStartsWithFold(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         AsciiSameFold(s.substr(0, prefix.size()), prefix);
}

}  // namespace text
