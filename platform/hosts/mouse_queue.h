// Mouse input as a window reports it, queued until a program asks the
// driver: moves and button changes in mode pixels. No window library here.
#pragma once

#include <deque>

#include "platform/port/host_port.h"

namespace platform::hosts {

struct MouseEvent {
  int x = 0, y = 0;  // mode pixels
  int button = 0;    // 0: a move only; else the button's bit that changed
  bool down = false;
};

// Hands queued events to the driver up to and including the first button
// change (one button change per status call, as a program sees it); each
// position is clamped to the current mode.
void ApplyMouse(HostPort& port, std::deque<MouseEvent>& events);

}  // namespace platform::hosts
