// What the application shell lends its hosts: the signal state, the
// capture of the libraries' own output, and screenshot files. A host made
// in a module (the window) is handed the program's own, so the module
// keeps no copy of any of that state.
#pragma once

#include <csignal>
#include <string>

#include "hosts/core/program_outcome.h"
#include "platform/display.h"
#include "platform/exit_status.h"

namespace hosts {

class Services {
 public:
  // `signal`: the signal the shell's handlers noted (0: none).
  explicit Services(const volatile std::sig_atomic_t& signal)
      : signal_(signal) {}
  virtual ~Services() = default;

  // Throws Signalled once SIGINT or SIGTERM came; a turn's whole cost is
  // reading the note.
  void ThrowIfSignalled() const {
    if (int s = signal_) throw Signalled{platform::SignalExitStatus(s)};
  }

  // The sound and video libraries' own output: while quieted (nested),
  // what they write to stderr is held back; it is dropped, or with
  // --verbose shown as "NAME: library: LINE". LibraryLine is one line of
  // it (a library's log).
  virtual void HoldLibraryOutput() = 0;
  virtual void ReleaseLibraryOutput() = 0;
  virtual void LibraryLine(const std::string& line) = 0;

  // Writes a screenshot of `image` (no pointer) to `path`: with `sharp`
  // false the exact native paletted PNG; true, an RGB PNG of the picture
  // scaled sharp to `width` x `height` (0: to 4:3 at twice the mode's
  // width). Throws HostFailure naming the file when it cannot be written.
  virtual void WriteScreenshot(const platform::Image& image,
                               const platform::ModeInfo& mode, bool sharp,
                               int width, int height,
                               const std::string& path) = 0;
  // The same into the first free wexa-NNNN.png of the current folder (a
  // hotkey's): what became of it is reported on stderr.
  virtual void SaveNumberedScreenshot(const platform::Image& image,
                                      const platform::ModeInfo& mode,
                                      bool sharp, int width, int height) = 0;

 private:
  const volatile std::sig_atomic_t& signal_;
};

// The libraries quieted for this object's lifetime.
class QuietLibraries {
 public:
  explicit QuietLibraries(Services& services) : services_(services) {
    services_.HoldLibraryOutput();
  }
  ~QuietLibraries() { services_.ReleaseLibraryOutput(); }
  QuietLibraries(const QuietLibraries&) = delete;
  QuietLibraries& operator=(const QuietLibraries&) = delete;

 private:
  Services& services_;
};

}  // namespace hosts
