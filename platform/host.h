// How the emulated PC meets the real machine. The platform reads input and
// time only through its host; every key read, mouse call and clock read
// gives the host a turn first. A host is attached, and feeds the devices,
// through the host port (platform/port/host_port.h).
#pragma once

#include <stdexcept>
#include <string>

#include "platform/exit_status.h"

namespace platform {

class Machine;

enum class Service { kKeyboard, kMouse, kClock };

// What a program waits for when it says a wait begins.
enum class WaitKind {
  kTimed,  // the clock (a SLEEP): the host may end it early (WaitEnded)
  kKey,    // a key: the wait lasts until a key read takes one
};

// The user closed the window: the program ends at once, as after its own
// orderly end (kExitSuccess).
struct WindowClosed {};

// The host cannot go on (a scripted run that stalled, an unwritable
// screenshot). `status` is the process exit status to end with.
class HostFailure : public std::runtime_error {
 public:
  HostFailure(const std::string& what, ExitStatus status)
      : std::runtime_error(what), status_(status) {}
  int status() const { return status_; }

 private:
  ExitStatus status_;
};

class Host {
 public:
  virtual ~Host() = default;

  // Before a call of `service`. `idle`: the program's previous call of that
  // service found nothing new (an empty key read, an unchanged mouse status,
  // the same clock reading), so the host may wait a little before it
  // returns. The host feeds pending input into the machine's devices here,
  // presents a frame when one is due, and may throw WindowClosed or
  // HostFailure.
  virtual void Turn(Service service, bool idle) = 0;

  // Monotonic seconds since the host started (virtual when headless).
  virtual double Now() = 0;
  // The local time of day, in seconds since midnight, when Now() read 0:
  // the machine's time of day runs on from it with Now(). A host on a
  // virtual clock starts at noon.
  static constexpr double kNoon = 12 * 3600.0;
  virtual double StartOfDay() { return kNoon; }

  // The speaker: a square tone; returns when it has sounded.
  virtual void Beep(double hz, double seconds) = 0;

  // A wait of `kind` begins: the calls that follow are this wait alone,
  // not the end of an earlier one (a host that speeds long waits up
  // measures it afresh). The picture it begins on is a slide; a host may
  // show it at once. Whether a key wait is still on: HostPort::key_wait().
  virtual void WaitBegins(WaitKind kind) { (void)kind; }

  // Whether the host has ended the current wait on the clock early (a
  // presenter's key, a replay): the program stops waiting at once.
  virtual bool WaitEnded() { return false; }

  // Called now and then from long computations that make no other calls,
  // so a window stays responsive. Cheap when there is nothing to do.
  virtual void Yield() {}

  // The program names what its window shows (a window's title); a host
  // without a window ignores it.
  virtual void SetTitle(const std::string& title) { (void)title; }

  // The program has ended (orderly or not): save the final screenshot if
  // one was asked for.
  virtual void Finish() {}
};

}  // namespace platform
