/*
 * Renders the display's page into image_ when the fingerprint differs from what the pacer last
 * noted, and hands the picture on. For a window, Due answers whether a refresh is wanted, Compose
 * lays the pointer over image_ in argb_, and Shown must follow once the window has drawn it, since
 * the next Compose compares against shown_. For a virtual refresh, HoldLatch copies a latched page
 * into held_ and PresentHeld renders that copy or the visible page. Both ways end in Tell, whose
 * told_ fields let PointerMoved notice a move on an unchanged page.
 */
#include "hosts/core/presenter.h"

#include <algorithm>
#include <chrono>

#include "hosts/core/frame_view.h"

namespace hosts {

namespace {

// Whether the frame's picture changes with the blink phase: in text modes
// only through the blink bit of a shown cell's attribute.
bool Blinks(const platform::FrameSource& frame) {
  if (!frame.mode || !frame.mode->blinks) return false;
  if (!frame.mode->text) return true;
  // A cell is two bytes with its attribute second, so the loop visits odd offsets: 80 columns by
  // 25 rows give 4000 bytes, the last attribute at 3999. The page's own size bounds it when the
  // page is shorter than the mode.
  size_t end = std::min(frame.page.size(),
                        size_t(frame.mode->rows) * frame.mode->columns * 2);
  for (size_t at = 1; at < end; at += 2)
    if (frame.page[at] & 0x80) return true;
  return false;
}

}  // namespace

Presenter::Presenter(platform::HostPort port, Eye eye, Clock::time_point start)
    : port_(port), eye_(eye), start_(start), pacer_(start) {}

double Presenter::Seconds(Clock::time_point now) const {
  return std::chrono::duration<double>(now - start_).count();
}

void Presenter::set_port(platform::HostPort port) {
  port_ = port;
  if (observer_ && observer_->wants_text()) port_.display().KeepText(true);
  // The count of text changes belongs to one display, so it starts over with a new port.
  text_told_ = 0;
}

void Presenter::set_observer(FrameObserver* observer, Clock::time_point now) {
  observer_ = observer;
  text_told_ = 0;
  if (observer_ && observer_->wants_text()) port_.display().KeepText(true);
  // An observer set before the first frame hears nothing yet; Compose or PresentHeld tells it
  // later.
  if (observer_ && !image_.pixels.empty()) Tell(Seconds(now));
}

// Needs observer_ set: callers check it first. The text goes out before the frame it belongs to.
void Presenter::Tell(double t) {
  if (observer_->wants_text()) {
    platform::DisplayPort d = port_.display();
    const uint64_t changes = d.text_changes();
    if (changes != text_told_) {
      text_told_ = changes;
      observer_->ShownText(d.ShownText());
    }
  }
  const platform::MouseDriver& mouse = port_.mouse_driver();
  // Noted even when the pointer is hidden, so that PointerMoved compares with what this call told.
  told_pointer_ = mouse.pointer_visible();
  told_px_ = mouse.x();
  told_py_ = mouse.y();
  if (!told_pointer_ || image_.pixels.empty()) {
    observer_->Frame(image_, t);
    return;
  }
  // The pointer is drawn on a copy, because image_ is used again without a new render when only
  // the pointer moves.
  recorded_ = image_;
  DrawPointer(recorded_, image_mode_ ? *image_mode_ : port_.mode(),
              std::clamp(told_px_, 0, image_.width - 1),
              std::clamp(told_py_, 0, image_.height - 1));
  observer_->Frame(recorded_, t);
}

bool Presenter::PointerMoved() const {
  const platform::MouseDriver& mouse = port_.mouse_driver();
  if (mouse.pointer_visible() != told_pointer_) return true;
  // Moves of a hidden pointer change no picture and don't count.
  return told_pointer_ && (mouse.x() != told_px_ || mouse.y() != told_py_);
}

Picture Presenter::Fingerprint() const {
  platform::HostPort port = port_;
  Picture p;
  p.generation = port.display().generation();
  if (eye_ == Eye::kVirtual) {
    // The virtual eye reports the held copy as its latch, since the display's own is dropped every
    // turn. The pointer fields keep their defaults here; PresentHeld asks PointerMoved instead.
    p.latched = holding_;
    p.blinks = port.mode().blinks;
    return p;
  }
  const platform::MouseDriver& mouse = port.mouse_driver();
  p.latched = port.display().latched();
  // A page with nothing that blinks looks the same in both phases.
  p.blinks = port.mode().blinks && (!blinking_cells_only_ || frame_blinks_);
  p.pointer = mouse.pointer_visible();
  p.px = mouse.x();
  p.py = mouse.y();
  return p;
}

Presenter::Refresh Presenter::Due(Clock::time_point now) {
  if (!pacer_.Due(now)) return Refresh::kNone;
  // Looked at only once a refresh is due, so a RetakeAll made between refreshes waits for the next
  // one.
  if (retake_) {
    retake_ = false;
    return Refresh::kAll;
  }
  return pacer_.Changed(Fingerprint(), now) ? Refresh::kChanged
                                            : Refresh::kNone;
}

bool Presenter::Compose(Clock::time_point now, bool force) {
  platform::DisplayPort d = port_.display();
  // Taken before TakeFrame, which can change the latch and generation it describes.
  const Picture current = Fingerprint();
  if (force || image_.pixels.empty() || pacer_.PageChanged(current, now)) {
    bool blink = pacer_.BlinkOn(now);
    pacer_.PageShown(d.generation(), blink);  // before a latch moves it on
    d.TakeFrame(frame_);
    if (blinking_cells_only_) frame_blinks_ = Blinks(frame_);
    platform::RenderFrame(frame_, blink, image_);
    image_mode_ = frame_.mode;
    if (observer_) Tell(Seconds(now));
  } else if (observer_ && PointerMoved()) {
    Tell(Seconds(now));
  }
  // The pointer is where the driver has it, as the program sees it.
  pacer_.PointerShown(current.pointer, current.px, current.py);
  pointer_drawn_ = current.pointer;
  // The mode comes from the frame taken, as the display may have changed mode since; before a
  // frame has one, the display's serves.
  const platform::ModeInfo& mode = frame_.mode ? *frame_.mode : d.mode();
  hosts::Compose(image_, mode, current.pointer,
                 std::clamp(current.px, 0, image_.width - 1),
                 std::clamp(current.py, 0, image_.height - 1), argb_);
  // This refresh is spent even when it brings nothing new.
  pacer_.Refreshed(now);
  // Comparing whole pictures lets the window skip drawing when, say, a page was rewritten with the
  // same contents.
  return force || pacer_.window_dirty() || argb_ != shown_;
}

void Presenter::Shown() {
  // Swapping saves a copy: argb_ now holds the older picture, which the next Compose writes over.
  shown_.swap(argb_);
  pacer_.WindowDrawn();
}

void Presenter::HoldLatch() {
  platform::DisplayPort d = port_.display();
  // Without a new latch, one held earlier stays. A second latch before the refresh replaces the
  // first.
  if (!d.latched()) return;
  d.PeekFrame(held_);
  holding_ = true;
}

void Presenter::PresentHeld(Clock::time_point now, bool force) {
  const Picture p = Fingerprint();
  // `force` skips only this timing test; an unchanged page with an unmoved pointer still presents
  // nothing and leaves the refresh unspent.
  if (!force && !pacer_.Due(now)) return;
  const bool page = pacer_.PageChanged(p, now);
  if (!page && !(observer_ && PointerMoved())) return;
  bool blink = pacer_.BlinkOn(now);
  if (!page) {
    // Only the pointer moved.
  } else if (holding_) {
    platform::RenderFrame(held_, blink, image_);
    image_mode_ = held_.mode;
    // Cleared so that the held page is shown for one refresh and the next takes the visible page.
    holding_ = false;
    pacer_.PageShown(~uint64_t(0), blink);  // the visible page follows
  } else {
    pacer_.PageShown(p.generation, blink);
    port_.display().PeekFrame(frame_);
    platform::RenderFrame(frame_, blink, image_);
    image_mode_ = frame_.mode;
  }
  pacer_.Refreshed(now);
  if (observer_) Tell(Seconds(now));
}

void Presenter::PeekScreen(platform::FrameSource& out) const {
  platform::HostPort port = port_;
  port.display().PeekFrame(out);
}

platform::Image Presenter::Screen(const platform::ModeInfo** mode) const {
  // Renders into locals, so a screenshot leaves image_ and the pacer's record as they were.
  platform::FrameSource frame;
  PeekScreen(frame);
  if (mode) *mode = frame.mode;
  platform::Image image;
  platform::RenderFrame(frame, /*blink_on=*/true, image);
  return image;
}

void Presenter::Finish(Clock::time_point now) {
  // The latch and holding_ both enter the fingerprint, so they go before PageChanged is asked.
  DropLatch();
  holding_ = false;
  FrameObserver* observer = observer_;
  if (!observer) return;
  observer_ = nullptr;
  if (PageChanged(now)) {
    PeekScreen(frame_);
    platform::RenderFrame(frame_, pacer_.BlinkOn(now), image_);
    image_mode_ = frame_.mode;
    // Tell works through observer_, so it is put back for that call.
    observer_ = observer;
    Tell(Seconds(now));
    observer_ = nullptr;
  } else if (PointerMoved()) {
    observer_ = observer;
    Tell(Seconds(now));
    observer_ = nullptr;
  }
  // Called through the local pointer with observer_ already null, so a throw here leaves no
  // observer attached.
  observer->Finish(Seconds(now));
}

}  // namespace hosts
