// Byte strings in failure messages and test tables: printable ASCII as is,
// every other byte (and the backslash) as \xNN; a string from byte values.
#pragma once

#include <initializer_list>
#include <string>

namespace test_support {

std::string Visible(const std::string& s);
std::string Bytes(std::initializer_list<int> bytes);

}  // namespace test_support
