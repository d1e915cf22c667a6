// The keyboard buffer, the mouse driver and the machine's services as the
// programs call them, with a host whose clock the test sets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/port/host_port.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace platform {
namespace {

TEST(Keyboard, HoldsFifteenKeysInOrder) {
  Keyboard kb;
  EXPECT_FALSE(kb.Pop().has_value());
  // Go round the ring a few times.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < Keyboard::kCapacity; ++i)
      EXPECT_TRUE(kb.Push(Key{uint8_t('a' + i), uint8_t(i)}));
    EXPECT_TRUE(kb.full());
    EXPECT_FALSE(kb.Push(Key{'z', 0}));  // the sixteenth is refused
    EXPECT_EQ(kb.size(), 15);
    EXPECT_EQ(kb.Peek()->ascii, 'a');
    for (int i = 0; i < 7 + round; ++i) EXPECT_EQ(kb.Pop()->ascii, 'a' + i);
    for (int i = 7 + round; i < 15; ++i) EXPECT_EQ(kb.Pop()->ascii, 'a' + i);
    EXPECT_EQ(kb.size(), 0);
    EXPECT_FALSE(kb.Peek().has_value());
    kb.Push(Key{'q', 1});  // leave the ring off its start
    kb.Pop();
  }
  kb.Push(Key{'x', 0});
  kb.Clear();
  EXPECT_FALSE(kb.Pop().has_value());
}

TEST(Keyboard, KeyStrings) {
  EXPECT_EQ(KeyString(Key{13, 28}), "\r");
  EXPECT_EQ(KeyString(Key{0, 60}), std::string("\0\x3C", 2));  // F2
  EXPECT_EQ(KeyString(Key{0xE0, 0x48}), "\xE0");
}

TEST(MouseDriver, ResetShowHideAndStatus) {
  MouseDriver m;
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  m.Interrupt(ax, bx, cx, dx);
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(bx, MouseDriver::kButtons);
  EXPECT_FALSE(m.pointer_visible());  // hidden after reset

  auto call = [&](int16_t f) {
    ax = f;
    m.Interrupt(ax, bx, cx, dx);
  };
  call(1);
  EXPECT_TRUE(m.pointer_visible());
  call(1);  // the counter stops at 0: one hide hides again
  call(2);
  EXPECT_FALSE(m.pointer_visible());
  call(2);
  call(1);  // two hides need two shows
  EXPECT_FALSE(m.pointer_visible());
  call(1);
  EXPECT_TRUE(m.pointer_visible());

  platform::MousePort(m).MoveTo(700, -5);  // clamped to the 640x350 screen
  platform::MousePort(m).SetButtons(0xFF);
  call(3);
  EXPECT_EQ(bx, 3);
  EXPECT_EQ(cx, 639);
  EXPECT_EQ(dx, 0);
  platform::MousePort(m).SetRange(320, 200);
  call(3);
  EXPECT_EQ(cx, 319);

  call(0);  // reset hides and centres
  EXPECT_FALSE(m.pointer_visible());
  call(3);
  EXPECT_EQ(cx, 160);
  EXPECT_EQ(dx, 100);

  ax = 17, bx = 1, cx = 2, dx = 3;  // unknown function: nothing changes
  m.Interrupt(ax, bx, cx, dx);
  EXPECT_EQ(ax, 17);
  EXPECT_EQ(bx, 1);
}

TEST(MouseDriver, NoMouse) {
  MouseDriver m;
  platform::MousePort(m).SetPresent(false);
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  m.Interrupt(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);
  ax = 1;
  m.Interrupt(ax, bx, cx, dx);
  EXPECT_FALSE(m.pointer_visible());
}

class FakeHost : public Host {
 public:
  struct Call {
    Service service;
    bool idle;
  };
  void Turn(Service s, bool idle) override {
    calls.push_back({s, idle});
    if (on_turn) on_turn();
  }
  double Now() override { return now; }
  // The time of day reads `day` at `now`.
  double StartOfDay() override { return day - now; }
  void Beep(double hz, double seconds) override {
    beep_hz = hz;
    beep_seconds = seconds;
  }

  double now = 0, day = 0;
  double beep_hz = 0, beep_seconds = 0;
  std::vector<Call> calls;
  std::function<void()> on_turn;
};

TEST(Machine, TimeOfDayInClockSteps) {
  FakeHost host;
  Machine m;
  platform::HostPort(m).Attach(host);
  struct Case {
    double day;
    float want;
  };
  // Ticks since midnight (18.2065 a second), turned into hundredths.
  const Case cases[] = {
      {0.0, 0.0f},          {0.05, 0.0f},       {0.06, 0.05f},
      {1.0, 0.98f},         {3600.0, 3599.98f}, {86399.99, 86399.94f},
      {-3.0, 0.0f},         {86400.0, 0.0f},    {std::nan(""), 0.0f},
  };
  for (const Case& c : cases) {
    host.day = c.day;
    EXPECT_NEAR(m.TimeOfDay(), c.want, 0.004) << c.day;
  }
  // Every reading is a whole number of hundredths, never ahead of the
  // clock and less than one tick behind it.
  for (double s = 0; s < 200; s += 0.37) {
    host.day = s;
    float t = m.TimeOfDay();
    EXPECT_LE(t, s + 1e-3);
    EXPECT_GT(t, s - 0.066);
    EXPECT_NEAR(t * 100, std::round(t * 100), 1e-2);
  }
}

TEST(Machine, TicksAndIdleTurns) {
  FakeHost host;
  Machine m;
  platform::HostPort(m).Attach(host);
  host.now = 1.0;
  EXPECT_EQ(m.Ticks(), 18u);
  EXPECT_FALSE(host.calls.back().idle);
  EXPECT_EQ(m.Ticks(), 18u);
  host.now = 2.0;
  EXPECT_EQ(m.Ticks(), 36u);
  EXPECT_TRUE(host.calls.back().idle);  // the previous read found nothing new
  EXPECT_EQ(host.calls.back().service, Service::kClock);
  EXPECT_NEAR(m.MonotonicSeconds(), 36 / Machine::kTicksPerSecond, 1e-12);
  host.now = -5;
  EXPECT_EQ(m.Ticks(), 0u);

  Machine none;  // no host: a clock standing at 0
  EXPECT_EQ(none.Ticks(), 0u);
  EXPECT_EQ(none.TimeOfDay(), 0.0f);
  EXPECT_EQ(none.KeyRead(), "");
}

TEST(Machine, ClockReadsOfBothKindsGoIdle) {
  // A wait that reads the time of day and the tick count in turn must still
  // let the host rest when neither has moved.
  FakeHost host;
  Machine m;
  platform::HostPort(m).Attach(host);
  host.now = 5.0;
  host.day = 40000.0;
  for (int i = 0; i < 2; ++i) {  // first readings of both are news
    m.Ticks();
    m.TimeOfDay();
  }
  host.calls.clear();
  for (int i = 0; i < 3; ++i) {
    m.Ticks();
    m.TimeOfDay();
  }
  for (const auto& c : host.calls) EXPECT_TRUE(c.idle);
}

TEST(Machine, KeyReadsAndIdleTurns) {
  FakeHost host;
  Machine m;
  platform::HostPort(m).Attach(host);
  EXPECT_EQ(m.KeyRead(), "");
  EXPECT_FALSE(m.KeyAvailable());
  EXPECT_TRUE(host.calls.back().idle);
  EXPECT_EQ(host.calls.back().service, Service::kKeyboard);
  // The host feeds keys during its turn.
  host.on_turn = [&] {
    platform::HostPort(m).PushKey(Key{'A', 30});
    platform::HostPort(m).PushKey(Key{0, 61});
    host.on_turn = nullptr;
  };
  EXPECT_TRUE(m.KeyAvailable());
  EXPECT_EQ(m.KeyRead(), "A");
  EXPECT_FALSE(host.calls.back().idle);
  EXPECT_EQ(m.KeyRead(), std::string("\0\x3D", 2));
  EXPECT_EQ(m.KeyRead(), "");
  EXPECT_FALSE(host.calls.back().idle);  // the read before found a key
  m.KeyRead();
  EXPECT_TRUE(host.calls.back().idle);
}

// The flags read with a key are those recorded with it when it was pressed,
// whatever keys came after it; a read that finds nothing leaves them.
TEST(Machine, KeyFlagsAreThoseOfTheKeyRead) {
  FakeHost host;
  Machine m;
  platform::HostPort port(m);
  port.Attach(host);
  EXPECT_EQ(m.KeyFlags(), 0);
  port.PushKey(Key{0, 75, key_flags::kLeftShift});  // Shift+Left
  port.PushKey(Key{0, 75});                          // Left
  port.PushKey(Key{26, 44, key_flags::kCtrl | key_flags::kLeftShift});
  EXPECT_EQ(m.KeyRead(), std::string("\0K", 2));
  EXPECT_EQ(m.KeyFlags(), key_flags::kLeftShift);
  EXPECT_EQ(m.KeyRead(), std::string("\0K", 2));
  EXPECT_EQ(m.KeyFlags(), 0);
  EXPECT_EQ(m.KeyRead(), "\x1a");
  EXPECT_EQ(m.KeyFlags(), key_flags::kCtrl | key_flags::kLeftShift);
  EXPECT_EQ(m.KeyRead(), "");
  EXPECT_EQ(m.KeyFlags(), key_flags::kCtrl | key_flags::kLeftShift);
}

TEST(Machine, MouseServices) {
  FakeHost host;
  Machine m;
  platform::HostPort(m).Attach(host);
  m.display().SetMode(13);
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  m.MouseInterrupt(ax, bx, cx, dx);  // reset takes the mode's screen
  EXPECT_EQ(ax, -1);
  EXPECT_EQ(platform::HostPort(m).mouse_driver().width(), 320);
  EXPECT_EQ(platform::HostPort(m).mouse_driver().height(), 200);
  EXPECT_TRUE(host.calls.empty());  // only status calls give the host a turn

  host.on_turn = [&] { platform::HostPort(m).mouse().MoveTo(10, 20); };
  ax = 3;
  m.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_EQ(cx, 10);
  EXPECT_EQ(dx, 20);
  EXPECT_EQ(host.calls.back().service, Service::kMouse);
  ax = 3;
  m.MouseInterrupt(ax, bx, cx, dx);
  ax = 3;
  m.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_TRUE(host.calls.back().idle);  // nothing moved in between
  host.on_turn = [&] { platform::HostPort(m).mouse().SetButtons(1); };
  ax = 3;
  m.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_EQ(bx, 1);
  ax = 3;
  m.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_FALSE(host.calls.back().idle);  // the press was news
  ax = 3;
  m.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_TRUE(host.calls.back().idle);
}

TEST(Machine, Beep) {
  FakeHost host;
  Machine m;
  platform::HostPort(m).Attach(host);
  m.Beep();
  EXPECT_NEAR(host.beep_hz, 900, 50);
  EXPECT_NEAR(host.beep_seconds, 1.0 / 3, 0.05);
}

}  // namespace
}  // namespace platform
