// Input as a host receives it, queued until the program can take it: keys
// beyond the BIOS buffer's room, and mouse moves and button changes in
// mode pixels until a program asks the driver. No window library here.
#pragma once

#include <deque>
#include <vector>

#include "platform/keyboard.h"
#include "platform/port/host_port.h"

namespace hosts {

class InputQueue {
 public:
  // Keys, in the order typed, towards the BIOS buffer (Drain).
  void Key(platform::Key key) { keys_.push_back(key); }
  // All of `keys`, which is emptied.
  void Keys(std::vector<platform::Key>& keys);
  // Into the BIOS buffer as far as it has room; the rest wait.
  void Drain(platform::HostPort& port) {
    while (!keys_.empty() && port.PushKey(keys_.front())) keys_.pop_front();
  }
  size_t keys_waiting() const { return keys_.size(); }

  // The pointer moved to (x, y): coalesces with a move queued last.
  void Move(int x, int y);
  // Button `bit` (1 left, 2 right) went down or up at (x, y); never
  // coalesced.
  void Button(int x, int y, int bit, bool down);
  // Hands queued mouse events to the driver up to and including the first
  // button change (one button change per status call, as a program sees
  // it); each position is clamped to the current mode.
  void ApplyMouse(platform::HostPort& port);

  // Forgets everything queued (the machine it was for is gone).
  void Clear();

 private:
  struct MouseEvent {
    int x = 0, y = 0;  // mode pixels
    int button = 0;    // 0: a move only; else the button's bit that changed
    bool down = false;
  };

  std::deque<platform::Key> keys_;
  std::deque<MouseEvent> mouse_;
};

}  // namespace hosts
