// The entry point of libwexa-video.so: a video (--record FILE.webm or
// .mp4) through the recorder's video writer (libav*).
#include <type_traits>

#include "hosts/record/sink_recording.h"
#include "recorder/video_sink.h"

extern "C" __attribute__((visibility("default"))) hosts::Recording*
wexa_video_recording(const hosts::RecordSettings& settings) {
  return hosts::MakeSinkRecording(
      settings, [](const hosts::RecordSettings& s,
                   const recorder::SinkOptions& options) {
        return recorder::MakeVideoSink(s.record, options);
      });
}

// The entry point's type is the one the programs call through.
static_assert(
    std::is_same_v<decltype(&wexa_video_recording), hosts::RecordEntry>);
