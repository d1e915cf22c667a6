/*
 * Answers a program's key, mouse and clock calls, giving an attached host a turn before it reads
 * the device. Each polled service notes whether its last reading brought nothing new and passes
 * that to the next turn as the idle flag. Without a host the clocks read 0.
 */
#include "platform/machine.h"

#include <cmath>

namespace platform {

std::string Machine::KeyRead() {
  Turn(Service::kKeyboard, key_idle_);
  auto key = keyboard_.Pop();
  key_idle_ = !key.has_value();
  if (!key) return std::string();
  // An empty read has returned by now, so it leaves the key wait and the last key's flags
  // unchanged.
  key_wait_ = false;
  key_flags_ = key->flags;
  return KeyString(*key);
}

bool Machine::KeyAvailable() {
  Turn(Service::kKeyboard, key_idle_);
  bool available = keyboard_.Peek().has_value();
  key_idle_ = !available;
  return available;
}

void Machine::MouseInterrupt(int16_t& ax, int16_t& bx, int16_t& cx,
                             int16_t& dx) {
  if (ax == 0) mouse_.SetRange(display_.mode().width, display_.mode().height);
  if (ax == 3) Turn(Service::kMouse, mouse_idle_);
  // Noted before the call, which takes ax by reference and may overwrite it.
  bool status = ax == 3;
  mouse_.Interrupt(ax, bx, cx, dx);
  if (status) {
    uint32_t state = uint32_t(mouse_.buttons()) << 24 ^
                     uint32_t(mouse_.x()) << 12 ^ uint32_t(mouse_.y());
    mouse_idle_ = state == last_mouse_state_;
    last_mouse_state_ = state;
  }
}

uint64_t Machine::RawTicks() const {
  double now = host_ ? host_->Now() : 0.0;
  // Written as a negation so that NaN becomes 0 as well as negative times.
  if (!(now > 0)) now = 0;
  // Far beyond any real run; keeps the conversion defined.
  constexpr double kMaxSeconds = 1e15;
  if (now > kMaxSeconds) now = kMaxSeconds;
  return uint64_t(std::floor(now * kTicksPerSecond));
}

uint64_t Machine::Ticks() {
  Turn(Service::kClock, clock_idle_);
  uint64_t t = RawTicks();
  clock_idle_ = t == last_tick_;
  last_tick_ = t;
  return t;
}

double Machine::MonotonicSeconds() { return double(Ticks()) / kTicksPerSecond; }

float Machine::TimeOfDay() {
  Turn(Service::kClock, clock_idle_);
  double s = host_ ? std::fmod(host_->StartOfDay() + host_->Now(), 86400.0) : 0.0;
  if (!(s >= 0 && s < 86400.0)) s = 0;
  // The BIOS counts ticks since midnight; DOS turns them into hundredths.
  uint64_t ticks = uint64_t(std::floor(s * kTicksPerSecond));
  clock_idle_ = ticks == last_day_tick_;
  last_day_tick_ = ticks;
  // A tick is 65536 / 1193180 s, and the division cuts to whole hundredths: 18 ticks give 98, so
  // 0.98 s.
  uint64_t hundredths = ticks * 6553600ull / 1193180ull;
  return float(double(hundredths) / 100.0);
}

void Machine::Beep() {
  if (host_) host_->Beep(896.0, 0.33);
}

}  // namespace platform
