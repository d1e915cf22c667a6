// What a host tells whoever records a run: each picture it presents, when a
// wait begins, each beep, and the end. Times are the host's clock in
// seconds (real in a window, virtual headless), never decreasing.
#pragma once

#include "platform/display.h"

namespace hosts {

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // From `t` on the screen shows `image` (indices and palette; no pointer).
  virtual void Frame(const platform::Image& image, double t) = 0;
  // The program begins a wait at `t` on the picture given last.
  virtual void WaitBegins(double t) = 0;
  virtual void Beep(double t, double hz, double seconds) = 0;
  // The run has ended at `t`; throws HostFailure (status 1) when the
  // recording cannot be completed. Later calls do nothing.
  virtual void Finish(double t) = 0;
};

}  // namespace hosts
