/*
 * Turns byte strings into readable ASCII for messages, and byte values into strings, so that
 * control characters can be shown and written.
 */
#include "tests/support/bytes.h"

#include <sstream>

namespace test_support {

std::string Visible(const std::string& s) {
  std::ostringstream o;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127 && c != '\\') o << c;
    else o << "\\x" << std::hex << int(c) << std::dec;
  }
  return o.str();
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return s;
}

}  // namespace test_support
