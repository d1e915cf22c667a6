#include "platform/hosts/headless_host.h"

#include <algorithm>
#include <cmath>

#include "platform/hosts/png_file.h"
#include "platform/hosts/virtual_refresh.h"
#include "platform/hosts/signals.h"

namespace platform::hosts {

namespace {

int64_t Microseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  if (seconds > 1e12) seconds = 1e12;  // far enough: never due
  return int64_t(std::llround(seconds * 1e6));
}

}  // namespace

HeadlessHost::HeadlessHost(HostPort port, std::vector<Event> events,
                           std::string events_name)
    : port_(port),
      events_(std::move(events)),
      events_name_(std::move(events_name)) {
  port_.Attach(*this);
}

HeadlessHost::~HeadlessHost() { port_.Detach(*this); }

void HeadlessHost::set_observer(FrameObserver* observer) {
  refresh_.reset();
  if (observer) refresh_ = std::make_unique<VirtualRefresh>(port_, *observer);
}

void HeadlessHost::WaitBegins() {
  clock_wait_us_ = 0;
  if (refresh_) refresh_->WaitBegins(now_us_);
}

void HeadlessHost::DrainKeys() {
  while (!keys_.empty() && port_.PushKey(keys_.front())) keys_.pop_front();
}

void HeadlessHost::TakeEvent(const Event& e) {
  switch (e.kind) {
    case Event::Kind::kKey:
      keys_.push_back(e.key);
      DrainKeys();
      break;
    case Event::Kind::kMove: {
      const ModeInfo& mode = port_.mode();
      port_.mouse().MoveTo(std::clamp(e.x, 0, mode.width - 1),
                           std::clamp(e.y, 0, mode.height - 1));
      break;
    }
    case Event::Kind::kPress:
      port_.mouse().SetButtons(
          uint16_t(port_.mouse_driver().buttons() | e.button));
      break;
    case Event::Kind::kRelease:
      port_.mouse().SetButtons(
          uint16_t(port_.mouse_driver().buttons() & ~e.button));
      break;
    case Event::Kind::kShot:
      SaveScreen(e.file);
      break;
    case Event::Kind::kClose:
      throw WindowClosed{};
  }
}

void HeadlessHost::Turn(Service service, bool /*idle*/) {
  ThrowIfSignalled();
  if (refresh_) refresh_->Turn(now_us_);
  DrainKeys();
  bool waiting = true;  // nothing left, or the next event is due
  if (next_ < events_.size()) {
    const Event& e = events_[next_];
    bool due = now_us_ >= last_taken_us_ + Microseconds(e.delay);
    if (due && (!e.mouse() || service == Service::kMouse)) {
      ++next_;
      last_taken_us_ = now_us_;
      polled_us_ = 0;
      clock_wait_us_ = 0;
      TakeEvent(e);
      port_.display().DropLatch();
      return;
    }
    waiting = due;
  }
  // A clock read that takes nothing is a program waiting on the clock: the
  // longer it has waited, the further the clock jumps (by 1/1024 of the
  // wait so far), so a long SLEEP costs little and ends within a tick or
  // 0.1% of its time, but never past the next event.
  int64_t step = kTurnUs;
  if (service == Service::kClock) {
    step = std::max(kTurnUs, clock_wait_us_ / 1024);
    if (next_ < events_.size()) {
      int64_t due = last_taken_us_ + Microseconds(events_[next_].delay);
      if (due > now_us_) step = std::min(step, std::max(kTurnUs, due - now_us_));
    }
    clock_wait_us_ += step;
  } else {
    clock_wait_us_ = 0;
  }
  now_us_ += step;
  if (now_us_ >= kLifetimeUs) throw WindowClosed{};
  // Polling with nothing to take: a mouse status call, or a key read that
  // finds the buffer empty. Clock reads alone never count.
  bool polling = service == Service::kMouse ||
                 (service == Service::kKeyboard && port_.keys_buffered() == 0);
  if (polling && waiting) polled_us_ += kTurnUs;
  port_.display().DropLatch();
  if (polled_us_ < kPatienceUs) return;
  if (next_ >= events_.size()) {
    patience_out_ = true;
    throw WindowClosed{};
  }
  const Event& e = events_[next_];
  throw HostFailure(events_name_ + ":" + std::to_string(e.line) +
                        ": the program did not take the event '" + e.text +
                        "' within " + std::to_string(kPatienceUs / 1'000'000) +
                        " seconds",
                    3);
}

double HeadlessHost::SecondsSinceMidnight() {
  return std::fmod(kStartOfDay + Now(), 86400.0);
}

void HeadlessHost::Beep(double hz, double seconds) {
  if (refresh_) refresh_->Beep(now_us_, hz, seconds);
  now_us_ += Microseconds(seconds);
}

void HeadlessHost::SaveScreen(const std::string& path) const {
  FrameSource frame;
  HostPort port = port_;
  port.display().PeekFrame(frame);
  Image image;
  RenderFrame(frame, /*blink_on=*/true, image);
  WriteScreenshot(image, frame.mode ? *frame.mode : port.mode(),
                  screenshot_sharp_, 0, 0, path);
}

void HeadlessHost::Finish() {
  // At the end the display shows its visible page, not a frame latched by
  // a page flip that no later turn presented.
  port_.display().DropLatch();
  if (refresh_) {
    // A run that waited out the patience for input that never came ended
    // when that wait began.
    int64_t end = patience_out_ ? now_us_ - polled_us_ : now_us_;
    auto refresh = std::move(refresh_);
    try {
      refresh->Finish(end);
    } catch (const HostFailure&) {
      if (!screenshot_.empty()) SaveScreen(screenshot_);
      throw;
    }
  }
  if (!screenshot_.empty()) SaveScreen(screenshot_);
}

}  // namespace platform::hosts
