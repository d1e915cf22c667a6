#include "tests/support/fixtures.h"

namespace test_support {

platform::Display Mode9(uint8_t background) {
  platform::Display display;
  display.SetMode(9);
  display.FilledBox(0, 0, 639, 349, background);
  return display;
}

}  // namespace test_support
