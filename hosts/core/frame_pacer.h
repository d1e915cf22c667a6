// When a window shows a new frame and when an idle program's nap ends:
// at most one frame a display refresh, only when the picture has changed
// (new drawing, a latched page, the pointer, the blink phase, the window
// itself), naps short at first and longer once the program has waited a
// while. Pure: the caller passes the time and what the machine shows.
#pragma once

#include <chrono>
#include <cstdint>

namespace hosts {

// What the window would show now.
struct Picture {
  uint64_t generation = 0;  // the display's
  bool latched = false;     // a hidden page's picture waits
  bool blinks = false;      // the mode blinks (ModeInfo::blinks)
  bool pointer = false;     // the mouse pointer is drawn
  int px = 0, py = 0;       // where
};

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Blink: on for 16 frames, off for 16, at the adapter's 70 Hz.
  static constexpr double kBlinkHalfPeriod = 16.0 / 70.0;

  // `start`: when the blink phase starts on. The first frame is due at once.
  explicit FramePacer(Clock::time_point start);

  // The display's refresh period (60 Hz until set).
  void set_period(std::chrono::nanoseconds period) { period_ = period; }

  bool BlinkOn(Clock::time_point now) const;
  // Whether a refresh is due.
  bool Due(Clock::time_point now) const {
    return now - last_refresh_ >= period_;
  }
  // Whether the page picture must be made again: new drawing, a latched
  // page, or (in a blinking mode) the other blink phase.
  bool PageChanged(const Picture& p, Clock::time_point now) const;
  // Whether the window must show something new: the page picture, the
  // pointer (shown, hidden or moved), or the window itself.
  bool Changed(const Picture& p, Clock::time_point now) const;

  // The window needs drawing whatever it showed (exposed, resized).
  void WindowDirty() { window_dirty_ = true; }
  bool window_dirty() const { return window_dirty_; }

  // A frame was made: its page picture (generation read before taking the
  // frame, and its blink phase), the pointer as composed on it, and the
  // refresh it spent (spent even when it brought nothing new).
  void PageShown(uint64_t generation, bool blink_on);
  void PointerShown(bool pointer, int px, int py);
  void Refreshed(Clock::time_point now) { last_refresh_ = now; }
  // The window shows the frame.
  void WindowDrawn() { window_dirty_ = false; }

  // Input came, or the program found something new: naps start short.
  void Busy() { idle_streak_ = false; }
  // The longest nap of a program that polls for nothing but input.
  static constexpr std::chrono::milliseconds kPollNap{10};
  // When the nap of an idle program that polls at `now` ends: 1 ms at
  // first, 4 ms after 100 ms of waiting, `longest` after 500 ms (a host
  // that wakes on input and nothing else happens may sleep long: a key
  // wait); never past the refresh that shows a changed picture, nor past
  // the next blink.
  Clock::time_point Wake(Clock::time_point now, const Picture& p,
                         Clock::duration longest = kPollNap);
  // The earliest of the refresh that shows a changed picture and the next
  // blink; Clock::time_point::max() when neither is to come. For a host
  // that wakes on input by itself and needs no naps.
  Clock::time_point Deadline(Clock::time_point now, const Picture& p) const;

 private:
  Clock::time_point start_;
  std::chrono::nanoseconds period_{16'666'667};
  Clock::time_point last_refresh_;
  bool window_dirty_ = true;
  uint64_t shown_generation_ = ~uint64_t(0);
  bool shown_blink_ = true;
  bool shown_pointer_ = false;
  int shown_px_ = -1, shown_py_ = -1;
  bool idle_streak_ = false;
  Clock::time_point idle_since_{};
};

}  // namespace hosts
