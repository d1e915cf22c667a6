// The emulated PC as the programs see it: the display's drawing calls and
// the services below (keyboard, mouse interrupt, clocks, speaker, waits).
// The devices' host side (keys in, mouse state, frames out, the host
// itself) takes a PortKey: a host reaches it through the host port
// (platform/port/host_port.h), a program not at all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/port_key.h"

namespace platform {

class Machine {
 public:
  // PC clock: 1193180 / 65536 ticks a second.
  static constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The display adapter: modes, pages, colours, cursor and drawing.
  Display& display() { return display_; }
  const Display& display() const { return display_; }

  // BIOS key read: never waits. Empty when no key waits; otherwise one
  // character, or code 0 and the scan code (see key_codes.h).
  std::string KeyRead();
  // Whether a key waits, without taking it.
  bool KeyAvailable();
  // The keyboard flags (key_flags: Shift, Ctrl, Alt) as they were when the
  // key the last KeyRead took was pressed; 0 before any. The BIOS reports
  // the flags of the moment; kept with each key, they are the same on
  // every run of the same input.
  uint8_t KeyFlags() const { return key_flags_; }

  // Interrupt 33h. Function 0 also sets the driver's range to the current
  // mode's screen.
  void MouseInterrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

  // DOS time of day: seconds since midnight in the clock's steps of about
  // 0.055 s, as (((h * 60 + m) * 60 + s) * 100 + hundredths) / 100.
  float TimeOfDay();
  // Clock ticks since the machine started (monotonic).
  uint64_t Ticks();
  // Monotonic seconds since the machine started, in whole clock ticks.
  double MonotonicSeconds();

  // The speaker beep: about 900 Hz for about a third of a second.
  void Beep();

  // A wait begins: on the clock (the reads that follow belong to this wait
  // alone) or for a key (until a key read takes one).
  void WaitBegins(WaitKind kind) {
    key_wait_ = kind == WaitKind::kKey;
    if (host_) host_->WaitBegins(kind);
  }

  // The window's title, outside the emulated screen (no window: ignored).
  void SetTitle(const std::string& title) {
    if (host_) host_->SetTitle(title);
  }
  // Whether the host ended the current wait early; a wait on the clock
  // polls it with the clock and stops when it is true.
  bool WaitEnded() { return host_ && host_->WaitEnded(); }

  // For long computations without other calls.
  void Yield() {
    if (host_ && ++yield_count_ % 256 == 0) host_->Yield();
  }

  // The host's side (HostPort).
  void Attach(PortKey, Host& host) { host_ = &host; }
  void Detach(PortKey, const Host& host) {
    if (host_ == &host) host_ = nullptr;
  }
  Host* host(PortKey) const { return host_; }
  bool PushKey(PortKey, Key key) { return keyboard_.Push(key); }
  int keys_buffered(PortKey) const { return keyboard_.size(); }
  MouseDriver& mouse(PortKey) { return mouse_; }
  const MouseDriver& mouse(PortKey) const { return mouse_; }
  bool key_wait(PortKey) const { return key_wait_; }

 private:
  void Turn(Service s, bool idle) {
    if (host_) host_->Turn(s, idle);
  }

  uint64_t RawTicks() const;

  Host* host_ = nullptr;
  Display display_;
  Keyboard keyboard_;
  MouseDriver mouse_;
  bool key_idle_ = false;
  uint8_t key_flags_ = 0;
  bool mouse_idle_ = false;
  bool clock_idle_ = false;
  bool key_wait_ = false;  // a key wait began and no key read took a key
  uint64_t last_tick_ = ~uint64_t(0);      // last Ticks() reading
  uint64_t last_day_tick_ = ~uint64_t(0);  // last TimeOfDay() reading
  uint32_t last_mouse_state_ = ~0u;
  uint32_t yield_count_ = 0;
};

}  // namespace platform
