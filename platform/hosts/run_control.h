// Run control in the window: presenter keys (--present), playing again at
// the end (--loop), playing again when the script is saved (--watch). The
// program is run again from its start on a fresh machine; going back to a
// slide replays the run silently on a virtual clock (ReplayHost) up to that
// slide, where the window takes the machine over. The run is deterministic,
// so the slide is exact.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/host.h"
#include "platform/hosts/file_watch.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/slide_tracker.h"

namespace platform::hosts {

struct RunMode {
  bool present = false;  // presenter keys
  bool loop = false;     // play again at the end, for ever
  bool watch = false;    // play again when watch_file is saved
  double hold = 5;       // seconds the last screen stays before a loop
  std::string watch_file;
  bool any() const { return present || loop || watch; }
};

// Thrown by the window host through the program: this run ends, another
// starts from the program's start on a fresh machine.
struct RunAgain {
  int slide = 0;        // replay silently up to this slide (0: play live)
  bool repeat = false;  // the program skips its opening screens
};

// What the window host does with keys and waits under run control. Pure:
// the host feeds it the program's turns, waits and presenter keys; it says
// which keys reach the program, whether the current wait has ended, and
// whether the run is to end or start again.
class RunControl {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RunControl(RunMode mode, Clock::time_point now = Clock::now());

  const RunMode& mode() const { return mode_; }
  SlideTracker& slides() { return slides_; }

  // A run begins on a fresh machine (`repeat`: as the program was told).
  void RunBegins(bool repeat);
  // The program ended on its own and the window holds its last screen
  // (--watch): Esc ends, a save plays again.
  void Holding() { holding_ = true; }

  // The program begins a wait on `screen` (host seconds `now`).
  void WaitBegins(const FrameSource& screen, double now);
  // The same without counting a slide (the replay counted it).
  void WaitOpened(double now);
  // A turn before a call of `service`; Busy: a turn without one (a yield,
  // a beep).
  void Turn(Service service);
  void Busy();

  // Whether the wait on the clock now in progress is to end at once.
  bool wait_ended() const { return wait_ended_; }
  // Whether typed keys reach the program's keyboard buffer. With --present
  // or --loop only while it waits for a key: typed-ahead keys are dropped.
  bool keys_reach_program() const;
  // A presenter key was pressed; true when it is taken (it reaches no
  // program). Next during a key wait is not taken: the program gets it and
  // ends its wait as with any key.
  bool Key(PresenterKey key);

  enum class Ask { kNone, kAgain, kEnd };
  // At a turn: whether the run is to end (Esc) or start again (going back,
  // the loop's end, a save), from keys since the last Poll, the time the
  // last screen has stayed (`now`, host seconds) and the watched file.
  Ask Poll(double now, Clock::time_point real_now);
  const RunAgain& again() const { return again_; }

 private:
  enum class Wait { kNone, kOpen, kClock, kKey };

  RunMode mode_;
  SlideTracker slides_;
  std::optional<FileWatch> watch_;
  bool repeat_ = false;
  bool holding_ = false;
  Wait wait_ = Wait::kNone;
  double wait_began_ = 0;
  bool wait_ended_ = false;
  bool keyboard_last_ = false;  // the previous turn was the keyboard's
  bool key_wait_ = false;       // two keyboard turns in a row
  Ask ask_ = Ask::kNone;
  RunAgain again_;
};

// A host for replaying a run up to a slide: a virtual clock, every wait
// ended at once, no sound, no frames, no input. At the target slide's wait
// (or when the run reads the keyboard for long without reaching it: the
// script changed) it calls `arrive` with its virtual time, which hands the
// machine to the window.
class ReplayHost : public Host {
 public:
  ReplayHost(HostPort port, int target, std::function<void(const SlideTracker&, double)> arrive);
  ~ReplayHost() override;

  void Turn(Service service, bool idle) override;
  double Now() override { return double(now_us_) / 1e6; }
  double SecondsSinceMidnight() override { return 12 * 3600.0 + Now(); }
  void Beep(double hz, double seconds) override;
  void WaitBegins() override;
  bool WaitEnded() override { return true; }

  bool arrived() const { return arrived_; }

 private:
  void Arrive();

  HostPort port_;
  int target_;
  std::function<void(const SlideTracker&, double)> arrive_;
  SlideTracker slides_;
  FrameSource frame_;
  int64_t now_us_ = 0;
  int key_turns_ = 0;  // keyboard turns in a row
  bool arrived_ = false;
};

// A stream buffer that passes output on to another while open and drops
// it while closed (a replay's messages were given once already).
class GateBuffer : public std::streambuf {
 public:
  explicit GateBuffer(std::streambuf* to) : to_(to) {}
  void set_open(bool open) { open_ = open; }

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* to_;
  bool open_ = true;
};

}  // namespace platform::hosts
