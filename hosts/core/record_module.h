// --record and --slides: the frames a host presents, to the recorder's
// sinks (a GIF or video, slides). The glue and the recorder live in a
// module of their own (libwexa-record.so), loaded only when a recording is
// asked for: any other run loads no image, video or PDF library. The module
// exports one function, kRecordEntry, of RecordEntry's type. Failures
// become HostFailure (status 1).
#pragma once

#include <string>

#include "hosts/core/frame_observer.h"

namespace hosts {

class Recording : public FrameObserver {
 public:
  // FrameObserver's calls; Finish counts the screen the run ends on as a
  // slide, as if a wait began.

  // Headless: a progress line on stderr when it is a terminal and the run
  // takes more than a second of real time.
  virtual void ShowProgress() = 0;
  // How much of its script the program has read, 0 to 1.
  virtual void ScriptRead(double share) = 0;
};

// What the options ask to record: at least one of a GIF or video
// (`record`, --record) and slides (`slides`, --slides); `hold`: seconds
// the last screen stays; `title`: the script's name, for the handout and
// the contact sheet; `paper` ("a4" or "letter") and `handout` (slides a
// page): the PDF handout's.
struct RecordSettings {
  std::string record;
  std::string slides;
  double hold = 0;
  std::string title;
  std::string paper = "a4";
  int handout = 1;
};

// A recording of what `settings` ask for. Creates the files at once; throws
// HostFailure (status 1) when one cannot be created. The caller owns the
// result.
using RecordEntry = Recording* (*)(const RecordSettings& settings);
inline constexpr const char* kRecordEntry = "wexa_recording";

}  // namespace hosts
