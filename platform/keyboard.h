// The BIOS keyboard buffer: 15 keys, each a character code and a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct Key {
  uint8_t ascii = 0;  // 0 for keys without a character code
  uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// The key read's result for a key: one character, or code 0 and the scan
// code when the key has no character code.
std::string KeyString(Key key);

class Keyboard {
 public:
  static constexpr int kCapacity = 15;

  // False (and nothing stored) when the buffer is full.
  bool Push(Key key);
  std::optional<Key> Peek() const;
  std::optional<Key> Pop();
  int size() const { return count_; }
  bool full() const { return count_ == kCapacity; }
  void Clear() { head_ = count_ = 0; }

 private:
  Key slots_[kCapacity];
  int head_ = 0, count_ = 0;
};

}  // namespace platform
