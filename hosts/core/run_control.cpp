/*
 * Keeps the state of the current wait and one pending request, from which it answers where keys go
 * and when a run ends or restarts. WaitBegins or WaitOpened opens a wait, Turn marks it under way,
 * Key and Poll raise requests, and Poll hands each out once. RunBegins must come at the start of
 * each run to clear the last one's waits and slides.
 */
#include "hosts/core/run_control.h"

#include <algorithm>
#include <limits>

namespace hosts {

RunControl::RunControl(RunMode mode, Saved saved)
    : mode_(std::move(mode)), saved_(std::move(saved)) {}

void RunControl::RunBegins(bool repeat) {
  // total_ is left alone, so a replayed show still knows its number of slides.
  repeat_ = repeat;
  holding_ = false;
  slides_ = SlideTracker();
  wait_ = Wait::kNone;
  wait_ended_ = false;
}

void RunControl::WaitBegins(const platform::FrameSource& screen, double now,
                            platform::WaitKind kind) {
  // Counted first, because WaitOpened takes the total from this count at a key wait.
  slides_.WaitBegins(screen);
  WaitOpened(now, kind);
}

void RunControl::WaitOpened(double now, platform::WaitKind kind) {
  // The last screen: the show has no more slides than this.
  if (kind == platform::WaitKind::kKey) total_ = slides_.count();
  wait_ = Wait::kOpen;
  opened_ = kind;
  wait_began_ = now;
  wait_ended_ = false;
}

void RunControl::Turn(platform::Service service) {
  // Mouse calls don't show that the program has started polling its wait.
  if (service == platform::Service::kMouse || wait_ != Wait::kOpen) return;
  wait_ = opened_ == platform::WaitKind::kKey ? Wait::kKey : Wait::kClock;
}

bool RunControl::keys_reach_program() const {
  if (holding_ || !(mode_.present || mode_.loop)) return true;
  return wait_ == Wait::kKey;
}

bool RunControl::Key(PresenterKey key) {
  switch (key) {
    case PresenterKey::kNone:
      return false;
    case PresenterKey::kEnd:
      if (!(mode_.present || mode_.loop || holding_)) return false;
      ask_ = Ask::kEnd;
      return true;
    case PresenterKey::kNext:
      if (!mode_.present || holding_ || keys_reach_program()) return false;
      // The next WaitOpened clears this, so it can't cut short a later wait.
      wait_ended_ = true;
      return true;
    case PresenterKey::kBack:
    case PresenterKey::kFirst: {
      if (!mode_.present) return false;
      // With no slide to go back to, the target is 0: nothing is asked, but the key is still
      // taken.
      if (int target = ReplayTarget(key, slides_.count())) {
        // An end already asked for wins over going back.
        if (ask_ != Ask::kEnd) ask_ = Ask::kAgain;
        again_ = RunAgain{target, repeat_};
      }
      return true;
    }
  }
  return false;
}

RunControl::Ask RunControl::Poll(double now, Clock::time_point real_now) {
  // A key's request comes before a save, and a save before the loop. With a request pending,
  // saved_ isn't called.
  if (ask_ == Ask::kNone && mode_.watch && saved_ && saved_(real_now)) {
    // Presenting, the show comes back at the slide it showed (or its last,
    // if it now has fewer).
    ask_ = Ask::kAgain;
    again_ = RunAgain{mode_.present ? slides_.count() : 0, true, true};
    // The saved script may have another number of slides.
    total_ = 0;
  }
  if (ask_ == Ask::kNone && mode_.loop && !holding_ && wait_ == Wait::kKey &&
      now - wait_began_ >= mode_.hold) {
    ask_ = Ask::kAgain;
    again_ = RunAgain{0, true};
  }
  Ask ask = ask_;
  ask_ = Ask::kNone;
  return ask;
}

double RunControl::NextPoll(double now) const {
  double next = std::numeric_limits<double>::infinity();
  if (ask_ != Ask::kNone) return 0;
  if (mode_.watch && saved_) next = kWatchEvery;
  // The nearer time wins: a wait begun at 12 with a hold of 5 gives 1 at 16, but 0.1 if a file is
  // watched too.
  if (mode_.loop && !holding_ && wait_ == Wait::kKey)
    next = std::min(next, std::max(0.0, wait_began_ + mode_.hold - now));
  return next;
}

std::string RunControl::Title() const {
  return WindowTitle(mode_.file, mode_.present ? slides_.count() : 0, total_,
                     mode_.program);
}

std::string WindowTitle(const std::string& file, int slide, int total,
                        const std::string& program) {
  // ASCII: a window system reading the title in another code page shows
  // these bytes as they are.
  const std::string dash = " - ";
  std::string title = file.empty() ? std::string() : file + dash;
  if (slide > 0) {
    title += "slide " + std::to_string(slide);
    // A total below the current slide is out of date and left out: slide 7 with total 6 reads
    // "slide 7".
    if (total >= slide) title += " of " + std::to_string(total);
    title += dash;
  }
  return title + program;
}

}  // namespace hosts
