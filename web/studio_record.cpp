#include "web/studio_record.h"

#include <ostream>
#include <streambuf>

#include "interpreter/wexapro.h"
#include "platform/hosts/frame_observer.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/program_outcome.h"
#include "platform/hosts/sink_recording.h"
#include "platform/machine.h"

namespace web {
namespace {

using platform::hosts::FrameObserver;
using platform::hosts::HeadlessHost;
using platform::hosts::HostPort;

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
  SlideTimes(HostPort port, double seconds, Shifted& shifted)
      : HeadlessHost(port), seconds_(seconds), shifted_(shifted) {}

  void WaitBegins() override {
    began_ = Now();
    ended_ = false;
    HeadlessHost::WaitBegins();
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

class Nowhere : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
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
  platform::hosts::SinkRecording recording(std::move(sink));
  Shifted shifted(recording);
  SlideTimes host(HostPort(machine), slide_seconds, shifted);
  host.set_observer(&shifted);
  Nowhere nowhere;
  std::ostream err(&nowhere);
  const int status = platform::hosts::StatusOfRun("wexapro", [&] {
    return interpreter::RunWexapro(machine, name, err);
  });
  host.Finish();  // the recording's end: throws HostFailure when it fails
  return status;
}

}  // namespace web
