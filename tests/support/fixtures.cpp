/*
 * Builds the starting display and serves script bytes in short reads.
 */
#include "tests/support/fixtures.h"

#include <algorithm>

namespace test_support {

platform::Display Mode9(uint8_t background) {
  platform::Display display;
  display.SetMode(9);
  display.FilledBox(0, 0, 639, 349, background);
  return display;
}

size_t TrickleSource::Read(char* buffer, size_t size) {
  // At offset 7 at most 1 + 7 % 5 = 3 bytes; at the data's end 0.
  size_t n = std::min({size, data_.size() - pos_, 1 + pos_ % 5});
  std::copy_n(data_.data() + pos_, n, buffer);
  pos_ += n;
  return n;
}

}  // namespace test_support
