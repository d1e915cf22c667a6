// The recording glue both recording modules are made of: presented frames,
// waits and beeps to a recorder sink, with the progress line. Each module
// adds only the sinks it writes (record_module.cpp, video_module.cpp).
#pragma once

#include <functional>
#include <memory>

#include "hosts/core/record_module.h"
#include "recorder/recorder.h"

namespace hosts {

// The sink the settings ask a module for; throws RecorderError.
using MakeSinks = std::function<std::unique_ptr<recorder::FrameSink>(
    const RecordSettings& settings, const recorder::SinkOptions& options)>;

// A recording of what `settings` ask for, its sink made by `make`. Throws
// HostFailure (status 1) when a file cannot be created.
Recording* MakeSinkRecording(const RecordSettings& settings,
                             const MakeSinks& make);

}  // namespace hosts
