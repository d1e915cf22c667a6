// The window host: the screen in a resizable window at 4:3, keyboard and
// mouse from the window, the real clocks, and the speaker through the
// sound device. The glue of its parts: KeyTranslator (keys), FramePacer
// (when to show a frame, when to wake), frame_view (the picture in the
// window), Speaker (the beep).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "imaging/scaling.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/hosts/frame_observer.h"
#include "platform/hosts/frame_pacer.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/key_translator.h"
#include "platform/hosts/mouse_queue.h"
#include "platform/hosts/signals.h"
#include "platform/hosts/window_clock.h"
#include "platform/hosts/window_module.h"

union SDL_Event;

namespace platform::hosts {

class SdlHost : public WindowHost {
 public:
  // Opens the window and attaches itself to the port's machine. Throws
  // HostFailure (status 1) when there is no display to open a window on.
  SdlHost(HostPort port, const std::string& title);
  ~SdlHost() override;

  // Saved by Finish (empty: none).
  void set_screenshot(std::string path) { screenshot_ = std::move(path); }
  // Shown every picture the window presents, at its real time (not owned;
  // null: none), starting with the one it shows now.
  void set_observer(FrameObserver* observer);
  // Screenshots (Finish's and Ctrl+F5's) as the window shows the picture,
  // an RGB PNG at 4:3, instead of the native paletted one.
  void set_screenshot_sharp(bool sharp) { screenshot_sharp_ = sharp; }
  void set_scaling(imaging::Scaling scaling);
  // Presenter keys, loops and reloads (not owned; null: none).
  void set_run_control(RunControl* control) override { control_ = control; }
  void SetFullscreen(bool on);

  // Run control's runs, each on a fresh machine. TakeOver: attaches to
  // `port`'s machine, its clock reading `now` from here on, and shows it
  // (`now` > 0: a replay hands over at a slide's wait, which a recording
  // is told of). The recording's clock runs on regardless. Release: lets go of the old machine and keeps `port` for the screen,
  // without attaching (a replay host has the machine until it hands over).
  void TakeOver(HostPort port, double now) override;
  void Release(HostPort port) override;
  // The program has ended and the window keeps its last screen: pumps
  // until run control asks for the end or another run (thrown), or the
  // window closes.
  [[noreturn]] void Hold() override;

  void Turn(Service service, bool idle) override;
  double Now() override;
  double SecondsSinceMidnight() override;
  void Beep(double hz, double seconds) override;
  // Stays responsive, and shows the picture the wait begins on when a
  // frame is due (at once when recorded: it is the slide). Under run
  // control it also notes the slide.
  void WaitBegins() override;
  bool WaitEnded() override;
  void Yield() override;
  void SetTitle(const std::string& title) override;
  void Finish() override;

 private:
  struct Sdl;  // window, renderer, texture, audio

  using Clock = std::chrono::steady_clock;

  bool Pump();  // whether it handled any event
  void HandleEvent(const SDL_Event& event);
  void QueueTranslated();  // what the translator gave, towards the buffer
  void DrainKeys();
  void MapMouse(int wx, int wy, int& x, int& y);
  void MaybePresent(Clock::time_point now);
  void Present(bool force);
  void Wait(Clock::time_point now, bool idle);
  void SaveScreenshot();
  void ToggleFullscreen();
  void OutputSize(int& w, int& h) const;  // the window's drawable pixels
  void PaintSoftware(bool full);
  void PaintGpu();
  void WriteShot(const Image& picture, const std::string& path);
  void ThrowIfClosed();
  Picture Current() const;  // what the window would show now
  double ShowTime() const;  // the recording's clock, now

  // This module's own handlers (the program's copy of the signal state is
  // not this module's), for the window's lifetime.
  SignalScope signals_;
  HostPort port_;
  RunControl* control_ = nullptr;
  std::unique_ptr<Sdl> sdl_;
  std::string screenshot_;
  bool screenshot_sharp_ = false;
  imaging::Scaling scaling_ = imaging::Scaling::kSharp;
  bool fullscreen_ = false;
  bool managed_ = true;  // a window manager carried out the fullscreen
  int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = 0, windowed_h_ = 0;
  WindowClock clock_;
  bool closed_ = false;
  bool retake_ = false;  // the next due frame is taken whatever changed
  bool close_thrown_ = false;

  // Input.
  KeyTranslator translator_;
  std::vector<Key> translated_;  // the translator's output, scratch
  std::deque<Key> keys_;         // beyond the BIOS buffer's room
  std::deque<MouseEvent> mouse_;

  // Frames.
  FramePacer pacer_;
  Clock::time_point last_pump_{};
  bool events_waiting_ = false;  // the last nap ended on an event
  FrameSource frame_;
  Image image_;                  // the last picture shown, without pointer
  std::vector<uint32_t> argb_;   // composed picture
  std::vector<uint32_t> shown_;  // what the window shows
  int texture_w_ = 0, texture_h_ = 0;
  FrameObserver* observer_ = nullptr;
};

}  // namespace platform::hosts
