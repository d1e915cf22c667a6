#include "web/studio_record.h"

#include <csignal>
#include <ostream>

#include "hosts/core/frame_observer.h"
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

using hosts::FrameObserver;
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

// What a recording is told, with the times a shortened wait saved taken
// off everything after it.
class Shifted : public FrameObserver {
 public:
  explicit Shifted(FrameObserver& to) : to_(to) {}
  void Frame(const platform::Image& image, double t) override { to_.Frame(image, t - shift_); }
  void WaitBegins(double t) override { to_.WaitBegins(t - shift_); }
  void Beep(double t, double hz, double seconds) override { to_.Beep(t - shift_, hz, seconds); }
  void Finish(double t) override { to_.Finish(t - shift_); }
  void Later(double seconds) { shift_ += seconds; }

 private:
  FrameObserver& to_;
  double shift_ = 0;
};

// The headless host, with every wait on the clock ended once it has
// lasted `seconds` (when more than 0). The wait ends at the first clock
// reading after that; the recording is told it ended on the dot.
class SlideTimes : public HeadlessHost {
 public:
  SlideTimes(HostPort port, hosts::Services& services, double seconds, Shifted& shifted)
      : HeadlessHost(port, services), seconds_(seconds), shifted_(shifted) {}

  void WaitBegins(platform::WaitKind kind) override {
    began_ = Now();
    ended_ = false;
    HeadlessHost::WaitBegins(kind);
  }
  bool WaitEnded() override {
    if (ended_ || !(seconds_ > 0)) return ended_;
    const double over = Now() - began_ - seconds_;
    if (over < 0) return false;
    ended_ = true;
    shifted_.Later(over);
    return true;
  }

 private:
  double seconds_;
  Shifted& shifted_;
  double began_ = 0;
  bool ended_ = false;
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
  hosts::SinkRecording recording(std::move(sink));
  Shifted shifted(recording);
  PageServices services;
  SlideTimes host(HostPort(machine), services, slide_seconds, shifted);
  host.set_observer(&shifted);
  std::ostream err(nullptr);  // the run's messages: nowhere
  const int status = hosts::StatusOfRun("wexapro", [&] {
    return interpreter::RunWexapro(machine, name, err);
  });
  host.Finish();  // the recording's end: throws HostFailure when it fails
  return status;
}

}  // namespace web
