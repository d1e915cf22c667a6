// The frames a window would have shown, for a headless run that is
// recorded: a display refresh on the virtual clock (FramePacer at 60 Hz),
// at most one frame a refresh and only when the picture changed, a page
// that was latched by a flip shown at the refresh after it, as the window
// shows it. The presenter's virtual eye (see presenter.h) does the taking
// and, at the end, the last picture (Presenter::Finish); this is when.
#pragma once

#include <cstdint>

#include "hosts/core/frame_observer.h"
#include "hosts/core/presenter.h"

namespace hosts {

class VirtualRefresh {
 public:
  // Makes `observer` the presenter's.
  VirtualRefresh(Presenter& presenter, FrameObserver& observer);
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

 private:
  Presenter& presenter_;
  FrameObserver& observer_;
};

}  // namespace hosts
