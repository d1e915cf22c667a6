// The window itself: SDL's video started (with the hints it needs), a
// resizable window at 4:3 sized for the screen, drawn by the painter that
// suits the machine (painters.h), the X connection an idle program naps
// on, fullscreen, the system pointer, and the sound device (the speaker).
// No program knowledge here.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "hosts/core/services.h"
#include "hosts/window/painters.h"
#include "hosts/window/speaker.h"
#include "imaging/scaling.h"

namespace hosts {

class SdlWindow {
 public:
  // Opens and shows the window for a mode `mode_width` pixels wide. Throws
  // HostFailure (status 1) when there is no display to open it on.
  SdlWindow(Services& services, const std::string& title, int mode_width);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  Painter& painter() { return *painter_; }
  Speaker& speaker() { return speaker_; }
  // The X connection's descriptor (-1: the window is not on X11).
  int x11_fd() const { return x11_fd_; }
  // The display's refresh period; zero when it is not known.
  std::chrono::nanoseconds refresh_period() const;
  // Neither minimized nor hidden.
  bool visible() const;
  void SetTitle(const std::string& title);

  // Where window point (wx, wy) falls on a `mode_w` x `mode_h` picture
  // drawn as `scaling` says: (x, y) in mode pixels.
  void MapPointer(int wx, int wy, imaging::Scaling scaling, int mode_w,
                  int mode_h, int& x, int& y) const;

  // Desktop fullscreen, or (without a window manager) the window itself
  // made to cover the screen; back to the window's place and size.
  void ToggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // The system pointer (hidden where the program's pointer shows).
  void ShowSystemPointer(bool show);

 private:
  Services& services_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Painter> painter_;
  Speaker speaker_;
  int x11_fd_ = -1;
  int cursor_shown_ = -1;  // SDL_ShowCursor state set last (-1: not yet)
  bool fullscreen_ = false;
  bool managed_ = true;  // a window manager carried out the fullscreen
  int windowed_x_ = 0, windowed_y_ = 0, windowed_w_ = 0, windowed_h_ = 0;
};

}  // namespace hosts
