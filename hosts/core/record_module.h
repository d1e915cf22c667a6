// --record and --slides: the frames a host presents, to the recorder's
// sinks (a GIF or video, slides). The glue and the recorder live in modules
// of their own, loaded only when a recording is asked for: any other run
// loads no image, video or PDF library. libwexa-record.so writes GIFs and
// slides and exports kRecordEntry; libwexa-video.so writes videos and
// exports kVideoEntry, both of RecordEntry's type, so a GIF or slides load
// no video library. Failures become HostFailure (status 1).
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
  // The show begins (the player's loading screen is over): with
  // RecordSettings::from_show, what was presented before is left out and
  // the recording starts with the frame presented next.
  virtual void ShowBegins() = 0;
};

// How a recording's pictures are sized (--record-scale): the mode's own
// pixels, or 4:3 with square pixels; kDefault: native for a GIF, 4:3 for a
// video.
enum class RecordScale { kDefault, kNative, kFourThree };

// What the options ask to record: at least one of a GIF or video
// (`record`, --record) and slides (`slides`, --slides); `hold`: seconds
// the last screen stays; `title`: the script's name, for the handout and
// the contact sheet; `paper` ("a4" or "letter") and `handout` (slides a
// page): the PDF handout's; `scale`: --record-scale; `from_show`: the
// recording waits for ShowBegins (or starts, with the latest picture, at
// the first wait, beep or the end before it).
struct RecordSettings {
  std::string record;
  std::string slides;
  double hold = 0;
  std::string title;
  std::string paper = "a4";
  int handout = 1;
  RecordScale scale = RecordScale::kDefault;
  bool from_show = false;
};

// A recording of what `settings` ask for. Creates the files at once; throws
// HostFailure (status 1) when one cannot be created. The caller owns the
// result.
using RecordEntry = Recording* (*)(const RecordSettings& settings);
inline constexpr const char* kRecordEntry = "wexa_recording";
inline constexpr const char* kVideoEntry = "wexa_video_recording";

}  // namespace hosts
