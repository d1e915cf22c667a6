// The host side of the emulated PC: what a host does to the machine and
// nothing a program may do. A program reaches the machine only through
// Machine's services and the display's drawing calls; a host is handed a
// HostPort where it is made and feeds input and takes frames through it.
// Only the hosts' libraries see this header (its own include root,
// platform_port); the devices' host-side calls need the PortKey that only
// these classes make.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/port_key.h"

namespace platform {

// The display as a host sees it: the mode and the frames to show.
class DisplayPort {
 public:
  explicit DisplayPort(Display& display) : d_(&display) {}

  const ModeInfo& mode() const { return d_->mode(); }
  // Bumped whenever what the screen shows may have changed.
  uint64_t generation() const { return d_->generation(PortKey()); }
  // Whether a hidden page's picture waits to be shown.
  bool latched() const { return d_->latched(PortKey()); }
  // The picture to show now: if a page was drawn on while visible and then
  // hidden since the last TakeFrame, that page as it was when hidden;
  // otherwise the visible page. Clears the latch; when the latch is what it
  // returns, the generation moves on, so the visible page follows in a
  // later frame.
  void TakeFrame(FrameSource& out) { d_->TakeFrame(PortKey(), out); }
  // The same without clearing the latch (for screenshots).
  void PeekFrame(FrameSource& out) const { d_->PeekFrame(PortKey(), out); }
  // Forgets that picture (a host that shows only the current page).
  void DropLatch() { d_->DropLatch(PortKey()); }

  // Keeps the text drawn from now on (platform/shown_text.h), or no more;
  // costs nothing until asked.
  void KeepText(bool on) { d_->KeepText(PortKey(), on); }
  // The kept text of the visible page drawn after serial `after` (0: all
  // still shown), in the order drawn; nothing when none is kept.
  std::vector<TextRun> ShownText(uint64_t after = 0) const {
    const platform::ShownText* text = d_->shown_text(PortKey());
    return text ? text->Runs(d_->visible_page(), after)
                : std::vector<TextRun>{};
  }
  // Moves on whenever the kept text changes.
  uint64_t text_changes() const {
    const platform::ShownText* text = d_->shown_text(PortKey());
    return text ? text->changes() : 0;
  }

 private:
  Display* d_;
};

// The mouse as a host sets it: whether one is attached, where it is (in
// pixels of the driver's range, clamped) and which buttons are held (bit 0
// left, bit 1 right).
class MousePort {
 public:
  explicit MousePort(MouseDriver& mouse) : m_(&mouse) {}

  void SetPresent(bool present) { m_->SetPresent(PortKey(), present); }
  void MoveTo(int x, int y) { m_->MoveTo(PortKey(), x, y); }
  void SetButtons(uint16_t buttons) { m_->SetButtons(PortKey(), buttons); }
  void SetRange(int width, int height) { m_->SetRange(PortKey(), width, height); }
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
  void Attach(Host& host) { m_->Attach(PortKey(), host); }
  Host* host() const { return m_->host(PortKey()); }
  // Undoes Attach, if `host` is still the machine's host.
  void Detach(const Host& host) { m_->Detach(PortKey(), host); }

  // Into the BIOS keyboard buffer; false (nothing stored) when it is full.
  bool PushKey(Key key) { return m_->PushKey(PortKey(), key); }
  int keys_buffered() const { return m_->keys_buffered(PortKey()); }
  // Whether the program is in a key wait it began (WaitKind::kKey) and no
  // key read has taken a key since.
  bool key_wait() const { return m_->key_wait(PortKey()); }

  MousePort mouse() { return MousePort(m_->mouse(PortKey())); }
  const MouseDriver& mouse_driver() const { return m_->mouse(PortKey()); }
  DisplayPort display() { return DisplayPort(m_->display()); }
  const ModeInfo& mode() const { return m_->display().mode(); }

 private:
  Machine* m_;
};

}  // namespace platform
