// The one place that takes frames from the display and drops its latch:
// what the screen would show now (the fingerprint the pacer compares),
// whether a refresh is due, taking the frame and rendering it, and telling
// whoever records the run (the observer) each picture shown. Two eyes:
//  - a window's: the frame is taken at a due refresh (a latched page first,
//    then the visible page), composed with the mouse pointer;
//  - a virtual refresh's (a headless run that is recorded): a latch set
//    between turns is held until the next due refresh, and the display's
//    own latch is dropped at every turn, as that refresh would.
// The observer is told each picture with the pointer drawn as the window
// draws it, while the program shows one (a frame of its own when only the
// pointer moved).
// No window library here.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/core/frame_observer.h"
#include "hosts/core/frame_pacer.h"
#include "platform/display.h"
#include "platform/port/host_port.h"

namespace hosts {

class Presenter {
 public:
  using Clock = FramePacer::Clock;
  enum class Eye { kWindow, kVirtual };

  // `start`: when the blink phase starts on; the observer's times are
  // seconds since then.
  Presenter(platform::HostPort port, Eye eye, Clock::time_point start);

  // The machine whose frames it takes (run control's next run).
  void set_port(platform::HostPort port);
  FramePacer& pacer() { return pacer_; }
  // A text mode's picture blinks only while a shown cell blinks (for a host
  // that gains by sleeping through a phase change that shows nothing new).
  void set_blinking_cells_only(bool on) { blinking_cells_only_ = on; }

  // The observer (not owned; null: none) is told every picture presented,
  // and the text on it when it wants that; a picture shown already is told
  // to it at once, at `now`.
  void set_observer(FrameObserver* observer, Clock::time_point now);
  FrameObserver* observer() const { return observer_; }
  // The observer's time at `now`.
  double Seconds(Clock::time_point now) const;

  // What the screen would show now.
  Picture Fingerprint() const;
  bool PageChanged(Clock::time_point now) const {
    return pacer_.PageChanged(Fingerprint(), now);
  }

  // What a window's refresh at `now` would present: nothing, what changed,
  // or all of it whatever changed (after RetakeAll; said once).
  enum class Refresh { kNone, kChanged, kAll };
  Refresh Due(Clock::time_point now);
  // The next due refresh presents everything: another machine's pages,
  // which the pacer cannot compare with what it showed.
  void RetakeAll() { retake_ = true; }

  // A window's frame at `now`: takes the display's frame when the page
  // changed (or `force`, or none was taken yet) and tells the observer;
  // then composes it with the pointer and spends the refresh. Returns
  // whether the window must show the composed picture: `force`, the window
  // dirty, or a picture other than the one it shows.
  bool Compose(Clock::time_point now, bool force);
  const std::vector<uint32_t>& composed() const { return argb_; }
  bool pointer_drawn() const { return pointer_drawn_; }
  // The window shows the composed picture.
  void Shown();
  // What it showed before (before Shown: the picture it shows).
  const std::vector<uint32_t>& shown() const { return shown_; }
  // The picture taken last, without the pointer (empty before the first).
  const platform::Image& image() const { return image_; }

  // A virtual refresh's turn: keeps a latch set since the last turn (call
  // before DropLatch).
  void HoldLatch();
  // Presents the picture of a refresh at `now` when one is due (`force`:
  // due or not) and the page changed: the held latch, else the visible
  // page. Tells the observer.
  void PresentHeld(Clock::time_point now, bool force);

  // The display shows its visible page: a latched page is forgotten.
  void DropLatch() { port_.display().DropLatch(); }
  // The screen as it stands (a latched page while one waits), for
  // screenshots and slides.
  void PeekScreen(platform::FrameSource& out) const;
  // The same rendered (blink on); `mode`, when given, is set to the mode
  // of the page it shows.
  platform::Image Screen(const platform::ModeInfo** mode = nullptr) const;

  // The run has ended at `now`: the display shows its visible page, which
  // the observer is shown when it changed; then the observer's Finish (the
  // observer is let go first; Finish may throw HostFailure).
  void Finish(Clock::time_point now);

 private:
  // Tells the observer the picture just taken, after its text when that
  // changed, with the pointer while the program shows one.
  void Tell(double t);
  // Whether the pointer is not where the observer was told it is.
  bool PointerMoved() const;

  platform::HostPort port_;
  Eye eye_;
  Clock::time_point start_;
  FramePacer pacer_;
  FrameObserver* observer_ = nullptr;
  uint64_t text_told_ = 0;  // the kept text's changes, as last told
  bool blinking_cells_only_ = false;
  bool frame_blinks_ = true;  // a cell of the last frame blinks
  bool retake_ = false;
  platform::FrameSource frame_;
  platform::FrameSource held_;
  bool holding_ = false;
  platform::Image image_;
  const platform::ModeInfo* image_mode_ = nullptr;  // image_'s mode
  platform::Image recorded_;  // image_ with the pointer, for the observer
  bool told_pointer_ = false;
  int told_px_ = -1, told_py_ = -1;
  bool pointer_drawn_ = false;
  std::vector<uint32_t> argb_, shown_;
};

}  // namespace hosts
