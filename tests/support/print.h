// How the tests show the toolkit's values in failure messages and tables:
// a key as "ascii;scan", the script's descriptions field by field (gtest
// finds the PrintTo overloads where this header is included).
#pragma once

#include <ostream>
#include <string>

#include "platform/keyboard.h"
#include "script/objects.h"

namespace test_support {

std::string KeyText(platform::Key key);

}  // namespace test_support

namespace script {

void PrintTo(const Window& window, std::ostream* os);
void PrintTo(const Button& button, std::ostream* os);

}  // namespace script
