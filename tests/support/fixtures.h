// What the tests, the benchmarks and the fuzzers share without a test
// framework (test_fixtures): the displays they start from, a script source
// that hands on its bytes a few at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "script/item_reader.h"

namespace test_support {

// A display in mode 9 (640 x 350, 16 colours), page 0 filled with
// `background`.
platform::Display Mode9(uint8_t background = 0);

// Hands on 1 to 5 bytes a read (1 + the offset modulo 5), so reads end
// inside items, line ends and characters.
class TrickleSource : public script::ByteSource {
 public:
  explicit TrickleSource(std::string data) : data_(std::move(data)) {}
  size_t Read(char* buffer, size_t size) override;

 private:
  std::string data_;
  size_t pos_ = 0;
};

}  // namespace test_support
