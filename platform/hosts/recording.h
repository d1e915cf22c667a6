// --record and --slides: the frames a host presents, to the recorder's
// sinks (a GIF or video, slides). Failures become HostFailure (status 1).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hosts/frame_observer.h"
#include "platform/hosts/host_options.h"

namespace recorder {
class FrameSink;
class Progress;
struct Rgb;
}  // namespace recorder

namespace platform::hosts {

class Recording : public FrameObserver {
 public:
  // nullptr when the options ask for no recording. Creates the files at
  // once; throws HostFailure (status 1) when one cannot be created.
  // `title`: the script's name, for the handout and the contact sheet.
  static std::unique_ptr<Recording> Make(const HostOptions& options,
                                         const std::string& title);
  ~Recording() override;

  void Frame(const Image& image, double t) override;
  void WaitBegins(double t) override;
  void Beep(double t, double hz, double seconds) override;
  // The screen the run ends on counts as a slide, as if a wait began.
  void Finish(double t) override;

  // Headless: a progress line on stderr when it is a terminal and the run
  // takes more than a second of real time.
  void ShowProgress();
  // The host's clock has reached `t` (for the progress line).
  void Elapsed(double t);
  // How much of its script the program has read, 0 to 1.
  void ScriptRead(double share) { share_ = share; }

 private:
  explicit Recording(std::unique_ptr<recorder::FrameSink> sink);

  std::unique_ptr<recorder::FrameSink> sink_;
  std::unique_ptr<recorder::Progress> progress_;
  std::vector<recorder::Rgb> palette_;
  double share_ = 0;
  bool finished_ = false;
};

}  // namespace platform::hosts
