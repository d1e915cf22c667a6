#include "hosts/window/sdl_host.h"

#include <SDL.h>
#include <poll.h>

#include "hosts/core/beep.h"
#include "hosts/window/sdl_keys.h"
#include "platform/key_codes.h"

namespace hosts {

using std::chrono::milliseconds;

SdlHost::SdlHost(platform::HostPort port, Services& services,
                 const WindowSettings& settings, const std::string& title,
                 FrameObserver* observer)
    : services_(services),
      port_(port),
      settings_(settings),
      window_(services, title, port.mode().width),
      clock_(Clock::now()),
      presenter_(port, Presenter::Eye::kWindow, clock_.opened()) {
  if (auto period = window_.refresh_period(); period.count() > 0)
    presenter_.pacer().set_period(period);
  port_.Attach(*this);
  last_pump_ = Clock::now() - milliseconds(1000);
  Pump();
  Present(true);
  presenter_.set_observer(observer, Clock::now());
  if (settings_.fullscreen) ToggleFullscreen();
}

SdlHost::~SdlHost() { port_.Detach(*this); }

// The time of day follows the wall clock.
double SdlHost::StartOfDay() {
  return LocalTimeOfDay(std::chrono::system_clock::now()) - Now();
}

void SdlHost::ThrowIfClosed() {
  if (closed_) throw platform::WindowClosed{};
  services_.ThrowIfSignalled();
  if (!control_) return;
  switch (control_->Poll(Now(), Clock::now())) {
    case RunControl::Ask::kNone: break;
    case RunControl::Ask::kEnd: throw platform::WindowClosed{};
    case RunControl::Ask::kAgain: throw control_->again();
  }
}

void SdlHost::Release(platform::HostPort port) {
  port_.Detach(*this);
  port_ = port;
  presenter_.set_port(port);
  input_.Clear();
  holding_ = false;
}

void SdlHost::TakeOver(platform::HostPort port, double now) {
  Release(port);
  port_.Attach(*this);
  clock_.SetProgram(now, Clock::now());
  // A replay hands over at its slide's wait: shown now, and for a
  // recording that slide again. A fresh run shows its first frame when one
  // is due (it has drawn nothing yet).
  if (now > 0) {
    Present(true);
    if (FrameObserver* observer = presenter_.observer())
      observer->WaitBegins(ShowTime());
  } else {
    presenter_.RetakeAll();
  }
}

void SdlHost::Hold() {
  holding_ = true;
  for (;;) Turn(platform::Service::kKeyboard, true);
}

void SdlHost::WaitBegins(platform::WaitKind kind) {
  if (control_) {
    // The slide is the visible page (a latched flip is not waited on).
    presenter_.DropLatch();
    platform::FrameSource screen;
    presenter_.PeekScreen(screen);
    control_->WaitBegins(screen, Now(), kind);
  }
  Yield();
  if (settings_.slide_times) settings_.slide_times->WaitBegins(kind, ShowTime());
  FrameObserver* observer = presenter_.observer();
  if (!observer) return;
  // A recorded slide is shown at once, as it is.
  if (presenter_.PageChanged(Clock::now())) Present(false);
  observer->WaitBegins(ShowTime());
}

bool SdlHost::Pump() {
  last_pump_ = Clock::now();
  events_waiting_ = false;
  presented_ = false;
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HandleEvent(e);
    any = true;
  }
  translator_.Flush(translated_);
  QueueTranslated();
  return any;
}

void SdlHost::HandleEvent(const SDL_Event& e) {
  const platform::ModeInfo& mode = port_.mode();
  int x = 0, y = 0;
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          presenter_.pacer().WindowDirty();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      presenter_.pacer().Busy();
      const KeyStroke press = PressOf(e.key);
      switch (translator_.KeyDown(press, translated_)) {
        case KeyTranslator::Hotkey::kToggleFullscreen:
          ToggleFullscreen();
          break;
        case KeyTranslator::Hotkey::kScreenshot:
          Screenshot("");
          break;
        case KeyTranslator::Hotkey::kNone:
          // A presenter key is the window's: no key, no text for the program.
          if (control_ && control_->Key(PresenterKeyOf(press))) {
            translated_.clear();
            translator_.DropText();
          }
          break;
      }
      QueueTranslated();
      break;
    }
    case SDL_TEXTINPUT:
      presenter_.pacer().Busy();
      translator_.Text(e.text.text, translated_);
      QueueTranslated();
      break;
    case SDL_MOUSEMOTION:
      window_.MapPointer(e.motion.x, e.motion.y, settings_.scaling, mode.width,
                         mode.height, x, y);
      input_.Move(x, y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                      : 0;
      if (!bit) break;
      presenter_.pacer().Busy();
      // Presenting, the buttons are the presenter's (a tap on a touch
      // screen comes as the left one): none reaches the program.
      if (control_ && control_->mode().present) {
        if (e.type == SDL_MOUSEBUTTONDOWN)
          PresenterClick(bit == 1 ? PresenterKey::kNext : PresenterKey::kBack);
        break;
      }
      window_.MapPointer(e.button.x, e.button.y, settings_.scaling, mode.width,
                         mode.height, x, y);
      input_.Button(x, y, bit, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    default:
      break;
  }
}

void SdlHost::PresenterClick(PresenterKey key) {
  if (control_->Key(key)) return;
  // Next that reaches the program (its key wait) is a press of Space.
  if (key == PresenterKey::kNext)
    if (auto space = platform::CharKeyCode(' ', {})) translated_.push_back(*space);
  QueueTranslated();
}

void SdlHost::ShowTitle() {
  title_slide_ = control_->slides().count();
  title_total_ = control_->total();
  window_.SetTitle(control_->Title());
}

void SdlHost::QueueTranslated() {
  if (control_ && !control_->keys_reach_program()) translated_.clear();
  input_.Keys(translated_);
  input_.Drain(port_);
}

void SdlHost::ToggleFullscreen() {
  window_.ToggleFullscreen();
  presenter_.pacer().WindowDirty();
}

void SdlHost::Screenshot(const std::string& path) {
  platform::Image picture =
      path.empty() ? presenter_.image() : presenter_.Screen();
  if (picture.pixels.empty()) picture = presenter_.Screen();
  int ow = 0, oh = 0;
  window_.painter().OutputSize(ow, oh);
  if (path.empty())
    services_.SaveNumberedScreenshot(picture, port_.mode(),
                                     settings_.screenshot_sharp, ow, oh);
  else
    services_.WriteScreenshot(picture, port_.mode(), settings_.screenshot_sharp,
                              ow, oh, path);
}

void SdlHost::MaybePresent(Clock::time_point now) {
  switch (presenter_.Due(now)) {
    case Presenter::Refresh::kNone: break;
    case Presenter::Refresh::kChanged: Present(false); break;
    case Presenter::Refresh::kAll: Present(true); break;
  }
}

void SdlHost::Present(bool force) {
  const bool paint = presenter_.Compose(Clock::now(), force);
  // The system pointer shows only where ours does not.
  window_.ShowSystemPointer(!presenter_.pointer_drawn() &&
                            !window_.fullscreen());
  if (!paint || !window_.visible()) return;
  const platform::Image& image = presenter_.image();
  window_.painter().Paint(presenter_.composed(), presenter_.shown(),
                          image.width, image.height, settings_.scaling,
                          force || presenter_.pacer().window_dirty());
  presented_ = true;
  presenter_.Shown();
}

void SdlHost::Wait(Clock::time_point now, bool idle) {
  if (!idle) return;
  // At a key wait, or holding the last screen, only input, the picture
  // and run control's clock can change anything: the nap lasts until the
  // first of them, at most kLongestNap (a signal that comes just before
  // the nap begins is seen by then; one during it ends it).
  const bool input_only = port_.key_wait() || holding_;
  Clock::duration longest = FramePacer::kPollNap;
  if (input_only) {
    longest = kLongestNap;
    const double next = control_ ? control_->NextPoll(Now()) : 1e9;  // may be inf
    if (next < std::chrono::duration<double>(kLongestNap).count())
      longest = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(next));
  }
  auto wake = presenter_.pacer().Wake(now, presenter_.Fingerprint(), longest);
  auto ms = std::chrono::duration_cast<milliseconds>(wake - now).count();
  if (ms <= 0) return;
  if (window_.x11_fd() >= 0) {
    // On X11 the nap is a wait on the connection alone. A pump leaves no
    // event queued in the client, but drawing (or any call that waits for
    // the server) may read some in, so pump after drawing, and before any
    // long nap, before sleeping on the socket.
    if ((presented_ || input_only) && Pump()) return;
    pollfd p{window_.x11_fd(), POLLIN, 0};
    if (poll(&p, 1, int(ms)) != 0) events_waiting_ = true;
    return;
  }
  // The nap pumps the window's events itself: when it ends with none
  // waiting, the next turn need not pump again.
  events_waiting_ = SDL_WaitEventTimeout(nullptr, int(ms)) != 0;
  last_pump_ = Clock::now();
}

void SdlHost::Turn(platform::Service service, bool idle) {
  Clock::time_point now = Clock::now();
  if (settings_.slide_times)
    settings_.slide_times->Turn(clock_.Show(now), service, port_.key_wait());
  // A busy program pumps once a millisecond. A waiting one pumps when its
  // nap saw the connection stir, and every few frames in any case.
  auto every =
      idle && window_.x11_fd() >= 0 ? milliseconds(32) : milliseconds(1);
  if (control_) {
    control_->Turn(service);
    if (control_->slides().count() != title_slide_ ||
        control_->total() != title_total_)
      ShowTitle();
  }
  if (events_waiting_ || now - last_pump_ >= every) Pump();
  ThrowIfClosed();
  input_.Drain(port_);
  if (service == platform::Service::kMouse) input_.ApplyMouse(port_);
  if (service != platform::Service::kClock && !idle) presenter_.pacer().Busy();
  MaybePresent(now);
  Wait(now, idle);
}

void SdlHost::Yield() {
  Clock::time_point now = Clock::now();
  if (settings_.slide_times)
    settings_.slide_times->Turn(clock_.Show(now), platform::Service::kKeyboard,
                                port_.key_wait());
  if (now - last_pump_ < milliseconds(10)) return;
  Pump();
  ThrowIfClosed();
  input_.Drain(port_);
  MaybePresent(now);
}

void SdlHost::Beep(double hz, double seconds) {
  seconds = BeepSeconds(seconds);
  if (settings_.slide_times)
    settings_.slide_times->Turn(ShowTime(), platform::Service::kKeyboard,
                                port_.key_wait());
  if (FrameObserver* observer = presenter_.observer())
    observer->Beep(ShowTime(), hz, seconds);
  const double start = Now();
  window_.speaker().Start(hz, seconds);
  WaitOutBeep(start, seconds,
              {[this] { return Now(); },
               [this] {
                 Clock::time_point now = Clock::now();
                 Pump();
                 ThrowIfClosed();
                 input_.Drain(port_);
                 MaybePresent(now);
               },
               [this] { return window_.speaker().Drained(); },
               [](int ms) { SDL_WaitEventTimeout(nullptr, ms); }});
}

void SdlHost::Finish() {
  // What the screen shows at the end: the visible page.
  auto save = [&] {
    if (!settings_.screenshot.empty()) Screenshot(settings_.screenshot);
  };
  try {
    presenter_.Finish(Clock::now());
  } catch (const platform::HostFailure&) {
    save();
    throw;
  }
  save();
}

}  // namespace hosts
