// The window host: the screen in a resizable window at 4:3, keyboard and
// mouse from the window, the real clocks, and the speaker through the
// sound device.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/hosts/frame_view.h"
#include "platform/machine.h"

union SDL_Event;

namespace platform::hosts {

class SdlHost : public Host {
 public:
  // Opens the window and attaches itself to `machine`. Throws HostFailure
  // (status 1) when there is no display to open a window on.
  SdlHost(Machine& machine, const std::string& title);
  ~SdlHost() override;

  // Saved by Finish (empty: none).
  void set_screenshot(std::string path) { screenshot_ = std::move(path); }

  void Turn(Service service, bool idle) override;
  double Now() override;
  double SecondsSinceMidnight() override;
  void Beep(double hz, double seconds) override;
  void Yield() override;
  void Finish() override;

 private:
  struct MouseEvent {
    int x = 0, y = 0;     // mode pixels
    int button = 0;       // 0: motion only; else the button's bit
    bool down = false;
  };
  struct Sdl;  // window, renderer, texture, audio

  using Clock = std::chrono::steady_clock;

  bool Pump();  // whether it handled any event
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_Event& event);
  void HandleText(const char* utf8);
  void FlushPendingAltKey();
  void PushKey(Key key);
  void DrainKeys();
  void ApplyMouse();
  void MapMouse(int wx, int wy, int& x, int& y);
  void MaybePresent(Clock::time_point now);
  void Present(bool force);
  void Wait(Clock::time_point now, bool idle);
  void SaveScreenshot();
  void ToggleFullscreen();
  void ThrowIfClosed();
  bool BlinkOn(Clock::time_point now) const;

  Machine& machine_;
  std::unique_ptr<Sdl> sdl_;
  std::string screenshot_;
  Clock::time_point start_;
  bool closed_ = false;
  bool close_thrown_ = false;

  // Input.
  std::deque<Key> keys_;
  bool suppress_text_ = false;  // the last key press gave its code already
  bool pending_alt_ = false;    // right Alt chord: Alt code or AltGr text
  Key pending_alt_key_;
  uint8_t pending_alt_char_ = 0;  // what the key types without modifiers
  std::deque<MouseEvent> mouse_;

  // Frames.
  std::chrono::nanoseconds frame_period_{16'666'667};
  Clock::time_point last_present_{};
  Clock::time_point last_pump_{};
  bool events_waiting_ = false;  // the last nap ended on an event
  Clock::time_point idle_since_{};
  bool idle_streak_ = false;
  bool window_dirty_ = true;
  uint64_t shown_generation_ = ~uint64_t(0);
  bool shown_blink_ = true;
  bool shown_pointer_ = false;
  int shown_px_ = -1, shown_py_ = -1;
  FrameSource frame_;
  Image image_;                  // the last picture shown, without pointer
  std::vector<uint32_t> argb_;   // composed picture
  std::vector<uint32_t> shown_;  // what the window shows
  int texture_w_ = 0, texture_h_ = 0;
};

}  // namespace platform::hosts
