// Reads arbitrary bytes as a sequence of items. The first byte picks the type
// of each read, so strings, integers and reals all meet every input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "interpreter/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t pattern = data[0];
  interpreter::MemorySource source(
      std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  // A small buffer makes refills happen inside items.
  interpreter::ItemReader reader(source, 1 + pattern % 7);
  std::string item;
  for (int i = 0; i < 100000 && !reader.AtEnd(); ++i) {
    try {
      switch ((pattern >> (i % 4 * 2)) & 3) {
        case 0:
        case 3:
          reader.ReadString(item);
          break;
        case 1:
          reader.ReadInteger();
          break;
        case 2:
          reader.ReadReal();
          break;
      }
    } catch (const interpreter::ScriptFailure&) {
      // Overflow, type mismatch, input past end: errors, not faults. The
      // reader must stay usable after them.
    }
  }
  return 0;
}
