// The BIOS keyboard buffer: 15 keys, each a character code and a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The BIOS keyboard flags (the shift-state byte): which of Shift, Ctrl and
// Alt are held.
namespace key_flags {
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kShift = kRightShift | kLeftShift;  // either
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
}  // namespace key_flags

struct Key {
  uint8_t ascii = 0;  // 0 for keys without a character code
  uint8_t scan = 0;
  // The keyboard flags when the key was pressed, kept with it in the
  // buffer. Not part of the code: two keys are the same key when they give
  // the same code (the arrows give theirs with Shift and without).
  uint8_t flags = 0;
  bool operator==(const Key& other) const {
    return ascii == other.ascii && scan == other.scan;
  }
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
