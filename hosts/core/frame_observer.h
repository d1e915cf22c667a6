// What a host tells whoever records a run: each picture it presents, when a
// wait begins, each beep, and the end. Times are the host's clock in
// seconds (real in a window, virtual headless), never decreasing.
#pragma once

#include <vector>

#include "platform/display.h"

namespace hosts {

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // From `t` on the screen shows `image` (indices and palette; no pointer).
  virtual void Frame(const platform::Image& image, double t) = 0;
  // Whether it reads the text the show drew (ShownText): the display then
  // keeps it. The same answer for the whole run.
  virtual bool wants_text() const { return false; }
  // The visible page's kept text (platform/shown_text.h), told before a
  // Frame when it has changed: the text of that frame and the later ones.
  virtual void ShownText(const std::vector<platform::TextRun>& runs) {
    (void)runs;
  }
  // The program begins a wait at `t` on the picture given last.
  virtual void WaitBegins(double t) = 0;
  virtual void Beep(double t, double hz, double seconds) = 0;
  // The run has ended at `t`; throws HostFailure (status 1) when the
  // recording cannot be completed. Later calls do nothing.
  virtual void Finish(double t) = 0;
};

}  // namespace hosts
