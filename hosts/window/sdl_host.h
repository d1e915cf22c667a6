// The window host: the screen in a resizable window at 4:3, keyboard and
// mouse from the window, the real clocks, and the speaker through the
// sound device. The glue of its parts: the core's presenter (frames),
// input queue and key translator (with SDL's table, sdl_keys), run
// control; the window itself (sdl_window: SDL, the painters, fullscreen,
// the speaker); its two clocks (window_clock).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "hosts/core/frame_observer.h"
#include "hosts/core/input_queue.h"
#include "hosts/core/key_translator.h"
#include "hosts/core/presenter.h"
#include "hosts/core/run_control.h"
#include "hosts/core/services.h"
#include "hosts/core/window_module.h"
#include "hosts/window/sdl_window.h"
#include "hosts/window/window_clock.h"
#include "platform/host.h"
#include "platform/port/host_port.h"

union SDL_Event;

namespace hosts {

class SdlHost : public WindowHost {
 public:
  // Opens the window and attaches itself to the port's machine. Throws
  // HostFailure (status 1) when there is no display to open a window on.
  // `services`: the shell's; `observer` (null: none) is shown every
  // picture the window presents, at its real time, starting with the one
  // it shows now (neither owned).
  SdlHost(platform::HostPort port, Services& services,
          const WindowSettings& settings, const std::string& title,
          FrameObserver* observer);
  ~SdlHost() override;

  void set_run_control(RunControl* control) override { control_ = control; }
  // The recording's clock runs on through TakeOver.
  void TakeOver(platform::HostPort port, double now) override;
  void Release(platform::HostPort port) override;
  [[noreturn]] void Hold() override;

  void Turn(platform::Service service, bool idle) override;
  double Now() override { return clock_.Program(Clock::now()); }
  double StartOfDay() override;
  void Beep(double hz, double seconds) override;
  // Stays responsive, and shows the picture the wait begins on when a
  // frame is due (at once when recorded: it is the slide). Under run
  // control it also notes the slide.
  void WaitBegins(platform::WaitKind kind) override;
  bool WaitEnded() override { return control_ && control_->wait_ended(); }
  void Yield() override;
  void SetTitle(const std::string& title) override { window_.SetTitle(title); }
  void Finish() override;

 private:
  using Clock = std::chrono::steady_clock;
  // The longest nap at a key wait.
  static constexpr std::chrono::seconds kLongestNap{1};

  bool Pump();  // whether it handled any event
  void HandleEvent(const SDL_Event& event);
  void QueueTranslated();  // what the translator gave, towards the buffer
  void PresenterClick(PresenterKey key);  // a button under --present
  void ShowTitle();  // run control's title, with the slide shown
  void MaybePresent(Clock::time_point now);
  void Present(bool force);
  void Wait(Clock::time_point now, bool idle);
  void ToggleFullscreen();
  void Screenshot(const std::string& path);  // empty: the next numbered one
  void ThrowIfClosed();
  double ShowTime() const { return clock_.Show(Clock::now()); }

  Services& services_;
  platform::HostPort port_;
  WindowSettings settings_;
  RunControl* control_ = nullptr;
  SdlWindow window_;
  WindowClock clock_;
  bool closed_ = false;

  KeyTranslator translator_;
  std::vector<platform::Key> translated_;  // the translator's output, scratch
  InputQueue input_;

  Presenter presenter_;
  Clock::time_point last_pump_{};
  bool events_waiting_ = false;  // the last nap ended on an event
  bool presented_ = false;       // drawn since the last pump
  bool holding_ = false;         // Hold: the program has ended
  int title_slide_ = 0, title_total_ = 0;  // what the title shows
};

}  // namespace hosts
