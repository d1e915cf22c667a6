/*
 * Keeps waiting keys in a ring, first in, first out, and forms the string a key read returns.
 */
#include "platform/keyboard.h"

namespace platform {

std::string KeyString(Key key) {
  if (key.ascii != 0) return std::string(1, char(key.ascii));
  return std::string{'\0', char(key.scan)};
}

bool Keyboard::Push(Key key) {
  if (count_ == kCapacity) return false;
  // Wraps past the end: head_ 13 and count_ 4 give slot 17 % 15 = 2.
  slots_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::optional<Key> Keyboard::Peek() const {
  if (count_ == 0) return std::nullopt;
  return slots_[head_];
}

std::optional<Key> Keyboard::Pop() {
  if (count_ == 0) return std::nullopt;
  Key k = slots_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k;
}

}  // namespace platform
