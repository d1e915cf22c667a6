// What the tests, the benchmarks and the fuzzers share without a test
// framework (test_fixtures): the displays they start from.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace test_support {

// A display in mode 9 (640 x 350, 16 colours), page 0 filled with
// `background`.
platform::Display Mode9(uint8_t background = 0);

}  // namespace test_support
