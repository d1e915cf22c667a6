#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cmath>

#include "hosts/core/program_outcome.h"
#include "hosts/headless/virtual_refresh.h"

namespace hosts {

HeadlessHost::HeadlessHost(platform::HostPort port, Services& services,
                           std::vector<Event> events, std::string events_name)
    : port_(port),
      services_(services),
      presenter_(port, Presenter::Eye::kVirtual, VirtualClock::At(0)),
      events_(std::move(events)),
      events_name_(std::move(events_name)) {
  port_.Attach(*this);
}

HeadlessHost::~HeadlessHost() { port_.Detach(*this); }

void HeadlessHost::set_observer(FrameObserver* observer) {
  refresh_.reset();
  presenter_.set_observer(nullptr, VirtualClock::At(0));
  if (observer)
    refresh_ = std::make_unique<VirtualRefresh>(presenter_, *observer);
}

void HeadlessHost::WaitBegins(platform::WaitKind kind) {
  clock_wait_us_ = 0;
  if (slide_times_) slide_times_->WaitBegins(kind, clock_.Now());
  if (refresh_) refresh_->WaitBegins(clock_.us());
}

bool HeadlessHost::WaitEnded() {
  if (!slide_times_ || !slide_times_->Overdue(clock_.Now())) return false;
  slide_times_->WaitEnds(clock_.Now());
  return true;
}

void HeadlessHost::TakeEvent(const Event& e) {
  switch (e.kind) {
    case Event::Kind::kKey:
      input_.Key(e.key);
      input_.Drain(port_);
      break;
    case Event::Kind::kMove: {
      const platform::ModeInfo& mode = port_.mode();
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
    case Event::Kind::kClose: throw platform::WindowClosed{};
  }
}

void HeadlessHost::Turn(platform::Service service, bool /*idle*/) {
  services_.ThrowIfSignalled();
  if (slide_times_) slide_times_->Turn(clock_.Now(), service, port_.key_wait());
  if (refresh_) refresh_->Turn(clock_.us());
  input_.Drain(port_);
  bool waiting = true;  // nothing left, or the next event is due
  if (next_ < events_.size()) {
    const Event& e = events_[next_];
    bool due =
        clock_.us() >= last_taken_us_ + VirtualClock::Microseconds(e.delay);
    if (due && (!e.mouse() || service == platform::Service::kMouse)) {
      ++next_;
      last_taken_us_ = clock_.us();
      polled_us_ = 0;
      clock_wait_us_ = 0;
      TakeEvent(e);
      presenter_.DropLatch();
      return;
    }
    waiting = due;
  }
  // A clock read that takes nothing is a program waiting on the clock: the
  // longer it has waited, the further the clock jumps (by 1/1024 of the
  // wait so far), so a long SLEEP costs little and ends within a tick or
  // 0.1% of its time, but never past the next event.
  int64_t step = kTurnUs;
  if (service == platform::Service::kClock) {
    step = std::max(kTurnUs, clock_wait_us_ / 1024);
    if (next_ < events_.size()) {
      int64_t due =
          last_taken_us_ + VirtualClock::Microseconds(events_[next_].delay);
      if (due > clock_.us())
        step = std::min(step, std::max(kTurnUs, due - clock_.us()));
    }
    clock_wait_us_ += step;
  } else {
    clock_wait_us_ = 0;
  }
  clock_.Advance(step);
  if (clock_.us() >= kLifetimeUs) throw platform::WindowClosed{};
  // Polling with nothing to take: a mouse status call, or a key read that
  // finds the buffer empty. Clock reads alone never count.
  bool polling =
      service == platform::Service::kMouse ||
      (service == platform::Service::kKeyboard && port_.keys_buffered() == 0);
  if (polling && waiting) polled_us_ += kTurnUs;
  presenter_.DropLatch();
  if (polled_us_ < kPatienceUs) return;
  if (next_ >= events_.size()) {
    patience_out_ = true;
    throw platform::WindowClosed{};
  }
  const Event& e = events_[next_];
  throw platform::HostFailure(
      events_name_ + ":" + std::to_string(e.line) +
          ": the program did not take the event '" + e.text + "' within " +
          std::to_string(kPatienceUs / 1'000'000) + " seconds",
      platform::kExitEventNotTaken);
}

void HeadlessHost::Beep(double hz, double seconds) {
  if (slide_times_)
    slide_times_->Turn(clock_.Now(), platform::Service::kKeyboard,
                       port_.key_wait());
  if (refresh_) refresh_->Beep(clock_.us(), hz, seconds);
  clock_.AdvanceSeconds(seconds);
}

void HeadlessHost::SaveScreen(const std::string& path) const {
  const platform::ModeInfo* mode = nullptr;
  platform::Image image = presenter_.Screen(&mode);
  services_.WriteScreenshot(image, mode ? *mode : port_.mode(),
                            screenshot_sharp_, 0, 0, path);
}

void HeadlessHost::Finish() {
  // At the end the display shows its visible page, not a frame latched by
  // a page flip that no later turn presented; the recording, if any, ends.
  // A run that waited out the patience for input that never came ended
  // when that wait began.
  int64_t end = patience_out_ ? clock_.us() - polled_us_ : clock_.us();
  refresh_.reset();
  try {
    presenter_.Finish(VirtualClock::At(end));
  } catch (const platform::HostFailure&) {
    if (!screenshot_.empty()) SaveScreen(screenshot_);
    throw;
  }
  if (!screenshot_.empty()) SaveScreen(screenshot_);
}

}  // namespace hosts
