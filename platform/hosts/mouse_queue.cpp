/*
 * Feeds queued mouse events to the port's mouse, oldest first, and stops after a button change, so
 * a quick press and release are not merged into nothing.
 */
#include "platform/hosts/mouse_queue.h"

#include <algorithm>
#include <cstdint>

namespace platform::hosts {

void ApplyMouse(HostPort& port, std::deque<MouseEvent>& events) {
  const ModeInfo& mode = port.mode();
  MousePort mouse = port.mouse();
  while (!events.empty()) {
    MouseEvent m = events.front();
    events.pop_front();
    mouse.MoveTo(std::clamp(m.x, 0, mode.width - 1),
                 std::clamp(m.y, 0, mode.height - 1));
    if (m.button) {
      uint16_t b = mouse.driver().buttons();
      // With buttons 1, pressing 2 gives 3.
      mouse.SetButtons(uint16_t(m.down ? b | m.button : b & ~m.button));
      break;
    }
  }
}

}  // namespace platform::hosts
