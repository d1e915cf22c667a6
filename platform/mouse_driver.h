// The mouse driver behind interrupt 33h, functions 0-3.
#pragma once

#include <cstdint>

#include "platform/port_key.h"

namespace platform {

class Machine;

class MouseDriver {
 public:
  static constexpr int kButtons = 2;

  // Whether a mouse is attached, where it is (in pixels of the current
  // mode) and which buttons are held (bit 0 left, bit 1 right). The host
  // sets them through MousePort (platform/port/host_port.h).
  bool present() const { return present_; }
  uint16_t buttons() const { return buttons_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pointer is drawn while the show counter is 0.
  bool pointer_visible() const { return present_ && counter_ == 0; }

  // Interrupt 33h: AX selects the function; results come back in place.
  // 0 reset (AX = -1 and BX = button count when present, else AX = 0),
  // 1 show, 2 hide, 3 status (BX buttons, CX x, DX y). Others: no effect.
  void Interrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

  // The host's side of the mouse (MousePort).
  void SetPresent(PortKey, bool present) { present_ = present; }
  void MoveTo(PortKey, int x, int y) { MoveTo(x, y); }
  void SetButtons(PortKey, uint16_t buttons) { buttons_ = buttons & 3; }
  void SetRange(PortKey, int width, int height) { SetRange(width, height); }

 private:
  friend class Machine;  // function 0 sets the range to the mode
  void SetRange(int width, int height);
  void MoveTo(int x, int y);

  bool present_ = true;
  int counter_ = -1;  // hidden after reset
  int x_ = 0, y_ = 0;
  int width_ = 640, height_ = 350;
  uint16_t buttons_ = 0;
};

}  // namespace platform
