// Run control in the window: presenter keys (--present), playing again at
// the end (--loop), playing again when the script is saved (--watch). The
// program is run again from its start on a fresh machine; going back to a
// slide replays the run silently on a virtual clock (app/replay.h) up to that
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

#include "hosts/core/presenter.h"
#include "hosts/core/slide_tracker.h"
#include "hosts/core/virtual_clock.h"
#include "platform/host.h"
#include "platform/port/host_port.h"

namespace hosts {

struct RunMode {
  bool present = false;  // presenter keys
  bool loop = false;     // play again at the end, for ever
  bool watch = false;    // play again when the script is saved
  double hold = 5;       // seconds the last screen stays before a loop
  // What the window title names: the script's file (empty: none) and the
  // program.
  std::string file;
  std::string program = "WexaBASIC";
  bool any() const { return present || loop || watch; }
};

// The player's window title: "talk.wex - slide 3 of 6 - WexaBASIC". The
// slide part only from slide 1 on, "slide 3" while the number of slides is
// not known (`total` 0); the file part only when `file` is not empty.
std::string WindowTitle(const std::string& file, int slide, int total,
                        const std::string& program);

// Thrown by the window host through the program: this run ends, another
// starts from the program's start on a fresh machine.
struct RunAgain {
  int slide = 0;        // replay silently up to this slide (0: play live)
  bool repeat = false;  // the program skips its opening screens
  bool saved = false;   // the script was saved: its messages are new
};

// What the window host does with keys and waits under run control. Pure:
// the host feeds it the program's turns, waits and presenter keys; it says
// which keys reach the program, whether the current wait has ended, and
// whether the run is to end or start again.
class RunControl {
 public:
  using Clock = std::chrono::steady_clock;
  // Whether the watched file (--watch) was saved, asked at `now`.
  using Saved = std::function<bool(Clock::time_point now)>;
  explicit RunControl(RunMode mode, Saved saved = {});

  const RunMode& mode() const { return mode_; }
  SlideTracker& slides() { return slides_; }

  // A run begins on a fresh machine (`repeat`: as the program was told).
  void RunBegins(bool repeat);
  // The program ended on its own and the window holds its last screen
  // (--watch): Esc ends, a save plays again.
  void Holding() { holding_ = true; }

  // The program begins a wait of `kind` on `screen` (host seconds `now`).
  void WaitBegins(const platform::FrameSource& screen, double now,
                  platform::WaitKind kind);
  // The same without counting a slide (the replay counted it).
  void WaitOpened(double now, platform::WaitKind kind);
  // A turn before a call of `service`: the first after a wait begins is
  // the wait under way.
  void Turn(platform::Service service);

  // Whether the wait on the clock now in progress is to end at once.
  bool wait_ended() const { return wait_ended_; }
  // Whether typed keys reach the program's keyboard buffer. With --present
  // or --loop only in a key wait under way: typed-ahead keys are dropped.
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
  // How often a watched file is asked after (seconds).
  static constexpr double kWatchEvery = 0.1;
  // Host seconds from `now` until Poll may answer anything but kNone with
  // no input: the loop's hold ends, the watched file is asked after;
  // infinity when only input can end or start a run.
  double NextPoll(double now) const;
  const RunAgain& again() const { return again_; }

  // The slides of the show, known once a run has reached its last screen
  // (the final key wait) and until the script is saved; 0 before.
  int total() const { return total_; }
  // The window title: the file, and under --present the slide shown.
  std::string Title() const;

 private:
  // kOpen: a wait has begun and the program has not polled since.
  enum class Wait { kNone, kOpen, kClock, kKey };

  RunMode mode_;
  SlideTracker slides_;
  Saved saved_;
  bool repeat_ = false;
  bool holding_ = false;
  Wait wait_ = Wait::kNone;
  platform::WaitKind opened_ =
      platform::WaitKind::kTimed;  // the kind of the wait begun last
  double wait_began_ = 0;
  bool wait_ended_ = false;
  Ask ask_ = Ask::kNone;
  RunAgain again_;
  int total_ = 0;
};

}  // namespace hosts
