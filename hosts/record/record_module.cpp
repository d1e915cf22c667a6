// The entry point of libwexa-record.so: a GIF (--record FILE.gif) and
// slides (--slides), through the recorder's sinks. It links no video
// library.
#include <type_traits>

#include "hosts/record/sink_recording.h"

extern "C" __attribute__((visibility("default"))) hosts::Recording*
wexa_recording(const hosts::RecordSettings& settings) {
  return hosts::MakeSinkRecording(
      settings, [](const hosts::RecordSettings& s,
                   const recorder::SinkOptions& options) {
        auto tee = std::make_unique<recorder::TeeSink>();
        if (!s.record.empty())
          tee->Add(recorder::MakeRecordSink(s.record, options));
        if (!s.slides.empty())
          tee->Add(recorder::MakeSlidesSink(s.slides, options));
        return std::unique_ptr<recorder::FrameSink>(std::move(tee));
      });
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&wexa_recording), hosts::RecordEntry>);
