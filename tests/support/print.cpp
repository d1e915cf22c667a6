/*
 * Writes keys, windows and buttons as text for test messages. The PrintTo overloads stand in
 * namespace script because gtest finds them by argument-dependent lookup, in the namespace of the
 * type printed.
 */
#include "tests/support/print.h"

namespace test_support {

std::string KeyText(platform::Key key) {
  return std::to_string(key.ascii) + ";" + std::to_string(key.scan);
}

}  // namespace test_support

namespace script {

void PrintTo(const Window& w, std::ostream* os) {
  *os << "Window{" << w.fill << ", " << w.x1 << ", " << w.y1 << ", " << w.x2
      << ", " << w.y2 << ", \"" << w.caption << "\", " << w.caption_color
      << ", " << w.caption_reserved << ", " << w.caption_shadow << ", "
      << w.style << "}";
}

void PrintTo(const Button& b, std::ostream* os) {
  *os << "Button{" << b.x << ", " << b.y << ", " << b.pressed << ", \""
      << b.caption << "\", " << b.outline << "}";
}

}  // namespace script
