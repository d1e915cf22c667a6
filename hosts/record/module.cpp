// The entry point of libwexa-record.so: the recording glue over the
// recorder's sinks.
#include "hosts/core/record_module.h"

#include <memory>
#include <type_traits>

#include "hosts/record/sink_recording.h"
#include "platform/exit_status.h"
#include "platform/host.h"
#include "recorder/recorder.h"

// Makes a recording with the sinks the settings name. It comes back as a plain pointer from new,
// so the caller owns it.
extern "C" __attribute__((visibility("default"))) hosts::Recording*
wexa_recording(const hosts::RecordSettings& settings) {
  recorder::SinkOptions sink_options;
  sink_options.hold_seconds = settings.hold;
  sink_options.title = settings.title;
  // Every value but "letter", an empty one too, gives A4.
  sink_options.paper = settings.paper == "letter" ? recorder::Paper::kLetter
                                                  : recorder::Paper::kA4;
  sink_options.handout = settings.handout;
  try {
    auto tee = std::make_unique<recorder::TeeSink>();
    // With both names set the tee gets two sinks; with neither it stays empty.
    if (!settings.record.empty())
      tee->Add(recorder::MakeRecordSink(settings.record, sink_options));
    if (!settings.slides.empty())
      tee->Add(recorder::MakeSlidesSink(settings.slides, sink_options));
    return new hosts::SinkRecording(std::move(tee));
  } catch (const recorder::RecorderError& e) {
    // A sink that cannot be made ends here as the hosts' own exception, carrying the recorder's
    // message and a failing exit status.
    throw platform::HostFailure(e.what(), platform::kExitFailure);
  }
}

// The entry point's type is the one the programs call through.
static_assert(std::is_same_v<decltype(&wexa_recording), hosts::RecordEntry>);
