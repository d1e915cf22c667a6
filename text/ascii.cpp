/*
 * Builds changed copies of whole strings by running the header's one-character overloads over each
 * byte.
 */
#include "text/ascii.h"

namespace text {

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace text
