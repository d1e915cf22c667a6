// The entry point of libwexa-record.so: the recording glue over the
// recorder's sinks.
#include "platform/hosts/record_module.h"

#include <memory>
#include <type_traits>

#include "platform/host.h"
#include "platform/hosts/sink_recording.h"
#include "recorder/recorder.h"

extern "C" __attribute__((visibility("default"))) platform::hosts::Recording*
wexa_recording(const platform::hosts::HostOptions& options,
               const std::string& title) {
  recorder::SinkOptions sink_options;
  sink_options.hold_seconds =
      options.hold.value_or(platform::hosts::kRecordHoldSeconds);
  sink_options.title = title;
  try {
    auto tee = std::make_unique<recorder::TeeSink>();
    if (!options.record.empty())
      tee->Add(recorder::MakeRecordSink(options.record, sink_options));
    if (!options.slides.empty())
      tee->Add(recorder::MakeSlidesSink(options.slides, sink_options));
    return new platform::hosts::SinkRecording(std::move(tee));
  } catch (const recorder::RecorderError& e) {
    throw platform::HostFailure(e.what(), 1);
  }
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&wexa_recording),
                             platform::hosts::RecordEntry>);
