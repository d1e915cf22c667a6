/*
 * Holds keys and mouse events in two separate queues, so the order between a key and a click is
 * not kept.
 */
#include "hosts/core/input_queue.h"

#include <algorithm>
#include <cstdint>

namespace hosts {

void InputQueue::Keys(std::vector<platform::Key>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  keys.clear();
}

void InputQueue::Move(int x, int y) {
  // Only a plain move may be overwritten; replacing a button event would lose the click and its
  // place.
  if (!mouse_.empty() && mouse_.back().button == 0)
    mouse_.back() = {x, y};
  else
    mouse_.push_back({x, y});
}

void InputQueue::Button(int x, int y, int bit, bool down) {
  mouse_.push_back({x, y, bit, down});
}

void InputQueue::ApplyMouse(platform::HostPort& port) {
  const platform::ModeInfo& mode = port.mode();
  platform::MousePort mouse = port.mouse();
  while (!mouse_.empty()) {
    MouseEvent m = mouse_.front();
    mouse_.pop_front();
    mouse.MoveTo(std::clamp(m.x, 0, mode.width - 1),
                 std::clamp(m.y, 0, mode.height - 1));
    if (m.button) {
      // The change is merged into the driver's buttons: with left held (1), right down gives 3.
      uint16_t b = mouse.driver().buttons();
      mouse.SetButtons(uint16_t(m.down ? b | m.button : b & ~m.button));
      break;
    }
  }
}

void InputQueue::Clear() {
  keys_.clear();
  mouse_.clear();
}

}  // namespace hosts
