#include "web/studio_record.h"

#include <csignal>
#include <ostream>

#include "hosts/core/slide_times.h"
#include "hosts/core/program_outcome.h"
#include "hosts/core/services.h"
#include "hosts/headless/headless_host.h"
#include "hosts/record/sink_recording.h"
#include "interpreter/wexapro.h"
#include "platform/exit_status.h"
#include "platform/machine.h"
#include "platform/port/host_port.h"

namespace web {
namespace {

using hosts::HeadlessHost;
using platform::HostPort;

// What the page lends the headless host: no signals, no libraries with
// output of their own, and no screenshots (a run here asks for none).
class PageServices final : public hosts::Services {
 public:
  PageServices() : hosts::Services(no_signal_) {}
  void HoldLibraryOutput() override {}
  void ReleaseLibraryOutput() override {}
  void LibraryLine(const std::string&) override {}
  void WriteScreenshot(const platform::Image&, const platform::ModeInfo&, bool, int, int,
                       const std::string& path) override {
    throw platform::HostFailure("cannot save " + path + ": the page saves no screenshots",
                                platform::kExitFailure);
  }
  void SaveNumberedScreenshot(const platform::Image&, const platform::ModeInfo&, bool, int,
                              int) override {}

 private:
  static inline const volatile std::sig_atomic_t no_signal_ = 0;
};

class PlanSink : public recorder::FrameSink {
 public:
  PlanSink(recorder::GifWriter& gif, double hold) : plan_(gif, hold) {}
  void Frame(const recorder::IndexedFrame& frame, double t) override {
    plan_.Frame(frame, t);
  }
  void Finish(double t_end) override {
    if (finished_) return;
    finished_ = true;
    if (!plan_.started()) throw recorder::RecorderError("nothing was shown");
    plan_.Finish(t_end);
  }

 private:
  recorder::GifPlan plan_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<recorder::FrameSink> GifSink(recorder::GifWriter& gif,
                                             double hold_seconds) {
  return std::make_unique<PlanSink>(gif, hold_seconds);
}

int Record(const std::string& name, double slide_seconds,
           std::unique_ptr<recorder::FrameSink> sink) {
  platform::Machine machine;
  // As wexapro --record records: from the show (the loading screen and its
  // pause left out), every wait longer than the slide seconds that long.
  hosts::SinkRecording recording(std::move(sink), /*from_show=*/true);
  hosts::SlideTimes slide_times(slide_seconds);
  hosts::SlideTimesObserver timed(slide_times, recording);
  PageServices services;
  HeadlessHost host(HostPort(machine), services);
  if (slide_times.on()) {
    host.set_observer(&timed);
    host.set_slide_times(&slide_times);
  } else {
    host.set_observer(&recording);
  }
  std::ostream err(nullptr);  // the run's messages: nowhere
  const int status = hosts::StatusOfRun("wexapro", [&] {
    return interpreter::RunWexapro(machine, name, err, false, false, {}, {},
                                   [&recording] { recording.ShowBegins(); });
  });
  host.Finish();  // the recording's end: throws HostFailure when it fails
  return status;
}

}  // namespace web
