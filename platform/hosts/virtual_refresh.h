// The frames a window would have shown, for a headless run that is
// recorded: a display refresh on the virtual clock (FramePacer at 60 Hz),
// at most one frame a refresh and only when the picture changed, a page
// that was latched by a flip shown at the refresh after it, as the window
// shows it. It peeks at the display and never changes it, except that a
// latch it has taken between turns is dropped, as the next turn would.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/hosts/frame_observer.h"
#include "platform/hosts/frame_pacer.h"
#include "platform/hosts/host_port.h"

namespace platform::hosts {

class VirtualRefresh {
 public:
  VirtualRefresh(HostPort port, FrameObserver& observer);
  VirtualRefresh(const VirtualRefresh&) = delete;
  VirtualRefresh& operator=(const VirtualRefresh&) = delete;

  // A turn at `us` microseconds, before the host drops the latch: keeps a
  // latched picture and presents a frame when a refresh is due.
  void Turn(int64_t us);
  // A wait begins: the picture it begins on is presented at once, then the
  // observer is told.
  void WaitBegins(int64_t us);
  // A beep starts at `us`: what changed is presented at the refreshes
  // while it sounds, as a window does.
  void Beep(int64_t us, double hz, double seconds);
  // The run ended at `us`, the display's latch dropped by the host: the
  // visible page, then the observer's Finish.
  void Finish(int64_t us);

 private:
  static FramePacer::Clock::time_point At(int64_t us);
  void Latch();                      // a latch set since the last turn
  void Present(int64_t us, bool force);
  Picture Current();

  HostPort port_;
  FrameObserver& observer_;
  FramePacer pacer_;
  FrameSource latched_, frame_;
  bool have_latched_ = false;
  Image image_;
};

}  // namespace platform::hosts
