// The host side of the emulated PC: what a host does to the machine and
// nothing a program may do. A program reaches the machine only through
// Machine's services and the display's drawing calls; a host is handed a
// HostPort where it is made (MakeHost) and feeds input and takes frames
// through it. Program libraries cannot include this header.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace platform::hosts {

// The display as a host sees it: the mode and the frames to show.
class DisplayPort {
 public:
  explicit DisplayPort(Display& display) : d_(&display) {}

  const ModeInfo& mode() const { return d_->mode(); }
  // Bumped whenever what the screen shows may have changed.
  uint64_t generation() const { return d_->generation_; }
  // Whether a hidden page's picture waits to be shown.
  bool latched() const { return d_->latched_; }
  // The picture to show now: if a page was drawn on while visible and then
  // hidden since the last TakeFrame, that page as it was when hidden;
  // otherwise the visible page. Clears the latch; when the latch is what it
  // returns, the generation moves on, so the visible page follows in a
  // later frame.
  void TakeFrame(FrameSource& out) { d_->TakeFrame(out); }
  // The same without clearing the latch (for screenshots).
  void PeekFrame(FrameSource& out) const { d_->PeekFrame(out); }
  // Forgets that picture (a host that shows only the current page).
  void DropLatch() { d_->latched_ = false; }

 private:
  Display* d_;
};

// The mouse as a host sets it: whether one is attached, where it is (in
// pixels of the driver's range, clamped) and which buttons are held (bit 0
// left, bit 1 right).
class MousePort {
 public:
  explicit MousePort(MouseDriver& mouse) : m_(&mouse) {}

  void SetPresent(bool present) { m_->present_ = present; }
  void MoveTo(int x, int y) { m_->MoveTo(x, y); }
  void SetButtons(uint16_t buttons) { m_->buttons_ = buttons & 3; }
  void SetRange(int width, int height) { m_->SetRange(width, height); }
  const MouseDriver& driver() const { return *m_; }

 private:
  MouseDriver* m_;
};

// The whole machine as a host sees it. A handle: copies act on the same
// machine.
class HostPort {
 public:
  explicit HostPort(Machine& machine) : m_(&machine) {}

  // Makes `host` the one whose turns, clocks and speaker the machine uses.
  void Attach(Host& host) { m_->host_ = &host; }
  Host* host() const { return m_->host_; }
  // Undoes Attach, if `host` is still the machine's host.
  void Detach(const Host& host) {
    if (m_->host_ == &host) m_->host_ = nullptr;
  }

  // Into the BIOS keyboard buffer; false (nothing stored) when it is full.
  bool PushKey(Key key) { return m_->keyboard_.Push(key); }
  int keys_buffered() const { return m_->keyboard_.size(); }

  MousePort mouse() { return MousePort(m_->mouse_); }
  const MouseDriver& mouse_driver() const { return m_->mouse_; }
  DisplayPort display() { return DisplayPort(m_->display_); }
  const ModeInfo& mode() const { return m_->display_.mode(); }

 private:
  Machine* m_;
};

}  // namespace platform::hosts
