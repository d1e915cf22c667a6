/*
 * Builds the host and any recording from the options, runs a program on a machine, and runs it
 * again as long as a run ends with a RunAgain. RunOnHost owns the pieces: the host feeds the
 * recording as its FrameObserver, directly or through a SlideTimesObserver, and RunControl is
 * attached to the window host alone. For each repeat the old machine is kept until the window has
 * let go of it. A repeat that goes to a slide first runs on a ReplayHost, which hands the machine
 * to the window when the slide is reached.
 */
#include "app/lifetime.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/file_watch.h"
#include "app/library_log.h"
#include "app/module_loader.h"
#include "app/paper.h"
#include "app/replay.h"
#include "app/services.h"
#include "app/signals.h"
#include "hosts/core/program_outcome.h"
#include "hosts/core/record_module.h"
#include "hosts/core/run_control.h"
#include "hosts/core/slide_times.h"
#include "hosts/core/window_module.h"
#include "hosts/headless/events.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/replay_host.h"
#include "platform/port/host_port.h"

namespace app {

namespace {

// The modules: WEXA_WINDOW_MODULE and WEXA_RECORD_MODULE, relative to the
// programs' folder.
hosts::WindowEntry LoadWindowEntry() {
  // Kept after the first load, so later calls do not open the module again. A load that throws
  // leaves it null, and the next call tries once more.
  static hosts::WindowEntry entry = nullptr;
  if (!entry)
    entry = reinterpret_cast<hosts::WindowEntry>(LoadModuleEntry(
        {WEXA_WINDOW_MODULE, hosts::kWindowEntry, "window host",
         "cannot open a window", "; use --headless to run without one"}));
  return entry;
}

// Tells each of two recordings what a recording is told (a video and
// slides, from two modules). Finish finishes both, then throws the first
// failure.
class RecordingPair final : public hosts::Recording {
 public:
  // Takes ownership of both. Neither may be null, since the calls are passed on without a test.
  RecordingPair(std::unique_ptr<hosts::Recording> first,
                std::unique_ptr<hosts::Recording> second)
      : first_(std::move(first)), second_(std::move(second)) {}
  void Frame(const platform::Image& image, double t) override {
    first_->Frame(image, t);
    second_->Frame(image, t);
  }
  bool wants_text() const override {
    // One that wants text is enough; ShownText then goes to both, also to the one that did not
    // ask.
    return first_->wants_text() || second_->wants_text();
  }
  void ShownText(const std::vector<platform::TextRun>& runs) override {
    first_->ShownText(runs);
    second_->ShownText(runs);
  }
  void WaitBegins(double t) override {
    first_->WaitBegins(t);
    second_->WaitBegins(t);
  }
  void Beep(double t, double hz, double seconds) override {
    first_->Beep(t, hz, seconds);
    second_->Beep(t, hz, seconds);
  }
  void Finish(double t) override {
    std::optional<platform::HostFailure> failed;
    for (hosts::Recording* r : {first_.get(), second_.get()}) {
      try {
        r->Finish(t);
      } catch (const platform::HostFailure& e) {
        // Only a HostFailure is held back so that the second can finish; a later one is dropped in
        // favour of the first.
        if (!failed) failed = e;
      }
    }
    if (failed) throw *failed;
  }
  // Only the first is told, so the pair does not report its progress twice. MakeRecording puts the
  // video first.
  void ShowProgress() override { first_->ShowProgress(); }
  void ScriptRead(double share) override {
    first_->ScriptRead(share);
    second_->ScriptRead(share);
  }
  void ShowBegins() override {
    first_->ShowBegins();
    second_->ShowBegins();
  }

 private:
  std::unique_ptr<hosts::Recording> first_, second_;
};

// The entry of the module that writes GIFs and slides, or of the one that
// writes videos.
hosts::RecordEntry LoadRecordEntry(bool video) {
  // One cached entry for each module; `entry` refers to the one asked for, so the assignment below
  // fills the right one.
  static hosts::RecordEntry record = nullptr, video_entry = nullptr;
  hosts::RecordEntry& entry = video ? video_entry : record;
  if (!entry)
    entry = reinterpret_cast<hosts::RecordEntry>(
        video ? LoadModuleEntry({WEXA_VIDEO_MODULE, hosts::kVideoEntry,
                                 "video writer", "cannot record a video",
                                 "; the video writer is in the package "
                                 "wexabasic-video"})
              : LoadModuleEntry({WEXA_RECORD_MODULE, hosts::kRecordEntry,
                                 "recorder", "cannot record", ""}));
  return entry;
}

// nullptr when the options ask for no recording.
std::unique_ptr<hosts::Recording> MakeRecording(const HostOptions& options,
                                                const std::string& title,
                                                bool from_show) {
  if (options.record.empty() && options.slides.empty()) return nullptr;
  hosts::RecordSettings settings;
  settings.hold = options.hold.value_or(kRecordHoldSeconds);
  settings.title = title;
  settings.paper = options.paper.empty() ? ChoosePaper(SystemPaperSources())
                                         : options.paper;
  settings.handout = options.handout;
  settings.scale = options.record_scale;
  settings.from_show = from_show;
  // Videos come from a module of their own. `--record a.gif --slides out` makes one recording with
  // both names set, while `--record a.mp4 --slides out` makes two, joined in a RecordingPair.
  const bool video = IsVideoName(options.record);
  std::unique_ptr<hosts::Recording> made, slides;
  if (video) {
    // The copy gets only `record`, and `settings` below only `slides`, so neither module is asked
    // for the other's files.
    hosts::RecordSettings v = settings;
    v.record = options.record;
    made.reset(LoadRecordEntry(true)(v));
    if (options.slides.empty()) return made;
    settings.slides = options.slides;
    slides.reset(LoadRecordEntry(false)(settings));
    return std::make_unique<RecordingPair>(std::move(made), std::move(slides));
  }
  settings.record = options.record;
  settings.slides = options.slides;
  return std::unique_ptr<hosts::Recording>(LoadRecordEntry(false)(settings));
}

}  // namespace

namespace {

// The host the options ask for; `window` is set when it is the window.
std::unique_ptr<platform::Host> MakeNamedHost(const HostOptions& options,
                                              platform::Machine& machine,
                                              const std::string& window_title,
                                              hosts::FrameObserver* observer,
                                              hosts::WindowHost** window,
                                              hosts::SlideTimes* slide_times) {
  platform::HostPort port(machine);
  if (options.no_mouse) port.mouse().SetPresent(false);
  if (options.headless) {
    std::vector<hosts::Event> events;
    if (!options.events_file.empty())
      events = hosts::LoadEvents(options.events_file);
    // Without --events the list is empty and its name is the plain word "events".
    auto host = std::make_unique<hosts::HeadlessHost>(
        port, Shell(), std::move(events),
        options.events_file.empty() ? "events" : options.events_file);
    host->set_screenshot(options.screenshot);
    host->set_observer(observer);
    host->set_screenshot_sharp(options.screenshot_sharp);
    host->set_slide_times(slide_times);
    return host;
  }
  // ParseHostOptions refuses this pair as well; the test here covers options filled in some other
  // way.
  if (!options.events_file.empty())
    throw platform::HostFailure("scripted input (--events) needs --headless",
                                platform::kExitFailure);
  hosts::WindowSettings settings;
  settings.screenshot = options.screenshot;
  settings.screenshot_sharp = options.screenshot_sharp;
  settings.scaling = options.scaling;
  settings.fullscreen = options.fullscreen;
  settings.slide_times = slide_times;
  // The module returns a bare pointer, which the unique_ptr below takes over. What `window`
  // receives is a second, unowned pointer, good only as long as the returned host lives.
  hosts::WindowHost* host =
      LoadWindowEntry()(port, settings, Shell(), window_title, observer);
  if (window) *window = host;
  return std::unique_ptr<platform::Host>(host);
}

// The outcome of one run: its exit status, or the run to start next.
struct Outcome {
  int status = platform::kExitSuccess;
  // When set, the status beside it is dropped: the loop in RunOnHost resets the outcome before the
  // next run.
  std::optional<hosts::RunAgain> again;
};

}  // namespace

std::unique_ptr<platform::Host> MakeHost(const HostOptions& options,
                                         platform::Machine& machine,
                                         const std::string& window_title,
                                         hosts::FrameObserver* observer) {
  // The two nulls leave out the window pointer and the slide times, which only RunOnHost needs.
  return MakeNamedHost(options, machine, window_title, observer, nullptr,
                       nullptr);
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(platform::Machine&, const Run&)>& program,
              const std::string& watch_file, const std::string& title_file,
              bool loading_screen) {
  // Comes before any module is loaded, so the name and --verbose already hold for what the
  // libraries write while the host opens.
  SetLibraryLog(name, options.verbose);
  SignalScope signals;
  auto machine = std::make_unique<platform::Machine>();
  // Made first, so it outlives the host that feeds it.
  std::unique_ptr<hosts::Recording> recording;
  // --slide-seconds: the times the recording is told, through them.
  hosts::SlideTimes slide_times(options.slide_seconds.value_or(0));
  // The host may be given a pointer to this, so it is declared outside the try block and before
  // `host`, and is destroyed after it.
  std::optional<hosts::SlideTimesObserver> slide_observer;
  hosts::FrameObserver* observer = nullptr;
  // This and `show_begins` stay empty without a recording, which tells the program that nobody
  // asks.
  ScriptRead script_read;
  std::function<void()> show_begins;
  std::unique_ptr<platform::Host> host;
  hosts::WindowHost* window = nullptr;
  try {
    // The handout's title: the script's file name, or the program's title.
    std::string title =
        options.args.empty()
            ? window_title
            : std::filesystem::path(options.args.front()).filename().string();
    recording = MakeRecording(options, title,
                              loading_screen && !options.record_loading);
    if (recording && options.headless) recording->ShowProgress();
    if (recording) {
      // The lambdas hold a bare pointer; `recording` lives until the function returns, past the
      // last run.
      script_read = [r = recording.get()](double share) {
        r->ScriptRead(share);
      };
      show_begins = [r = recording.get()] { r->ShowBegins(); };
      observer = recording.get();
      // With slide times on, frames pass through the SlideTimesObserver on their way to the
      // recording. The two callbacks above go to the recording directly.
      if (slide_times.on()) observer = &slide_observer.emplace(slide_times, *recording);
    }
    host = MakeNamedHost(options, *machine,
                         hosts::WindowTitle(title_file, 0, 0, window_title),
                         observer, &window,
                         slide_times.on() && recording ? &slide_times : nullptr);
  } catch (const platform::HostFailure& failure) {
    // A recording or host that cannot be made ends here with its own status: the program has not
    // started, and FinishHost is not reached.
    std::cerr << name << ": " << failure.what() << "\n";
    return failure.status();
  }

  std::unique_ptr<hosts::RunControl> control;
  if (window && (options.present || options.loop || options.watch)) {
    hosts::RunMode mode;
    mode.present = options.present;
    mode.loop = options.loop;
    // Without a file to watch, --watch is dropped here: no FileWatch is made and the run is not
    // held at its end.
    mode.watch = options.watch && !watch_file.empty();
    // The same --hold also sets a recording's last screen in MakeRecording; only the defaults
    // differ.
    mode.hold = options.hold.value_or(kLoopHoldSeconds);
    mode.file = title_file;
    mode.program = window_title;
    hosts::RunControl::Saved saved;
    // The file is remembered before the first run, so a save during that run counts. The
    // shared_ptr keeps one watch state even when the function object is copied.
    if (mode.watch)
      saved = [watch = std::make_shared<FileWatch>(
                   watch_file, hosts::RunControl::Clock::now())](
                  hosts::RunControl::Clock::time_point now) {
        return watch->Saved(now);
      };
    control = std::make_unique<hosts::RunControl>(mode, std::move(saved));
    window->set_run_control(control.get());
  }

  // The program writes its messages to `err`, so closing the gate silences them and leaves
  // std::cerr itself as it is.
  GateBuffer gate(std::cerr.rdbuf());
  std::ostream err(&gate);
  hosts::RunAgain next;  // the run to start: the first is live, not a repeat
  Outcome outcome;
  // One pass is one run. `next` carries the request of the run before: `repeat` is passed on to
  // the program, and a `slide` above 0 asks for a replay up to that slide.
  for (;;) {
    Run run{next.repeat, &err, script_read, show_begins};
    if (control) control->RunBegins(next.repeat);
    // Cleared for each run, or an old `again` would start the program over for ever.
    outcome = Outcome{};
    outcome.status = hosts::StatusOfRun(name, [&]() -> int {
      try {
        // Lives inside this run, so the replay host is gone before the machine is replaced.
        std::optional<hosts::ReplayHost> replay;
        // The callback uses `window` and `control` without a test, so a RunAgain with a slide
        // above 0 presumes run control.
        if (next.slide > 0) {
          gate.set_open(next.saved);  // after a save, the messages are new
          replay.emplace(platform::HostPort(*machine), next.slide,
                         [&](const hosts::SlideTracker& slides, double now,
                             platform::WaitKind kind) {
                           // The slide is reached: messages show again, the control gets the
                           // slides found in the replay, and the window takes the machine at time
                           // `now`, all before the control is told of the open wait.
                           gate.set_open(true);
                           control->slides() = slides;
                           window->TakeOver(platform::HostPort(*machine), now);
                           control->WaitOpened(now, kind);
                         });
        }
        int status = program(*machine, run);
        // Needed when the program ends before the slide is reached and the callback has not opened
        // the gate.
        gate.set_open(true);
        if (control && control->mode().watch) {
          control->Holding();
          window->Hold();  // until a save (RunAgain) or the end
        }
        // Only a successful run is played again; a failed one ends the loop, and its status is
        // kept.
        if (control && control->mode().loop && status == platform::kExitSuccess)
          outcome.again = hosts::RunAgain{0, true};
        return status;
      } catch (const hosts::RunAgain& again) {
        // A restart asked for in the middle of a run counts as a success. Caught here, it does not
        // reach StatusOfRun as a failure.
        outcome.again = again;
        return platform::kExitSuccess;
      }
    });
    // An exception skips the opening above, so the gate is opened here for every way out of the
    // run.
    gate.set_open(true);
    if (!outcome.again) break;
    // Again, from the start, on a fresh machine. The window lets go of the
    // old one before it goes.
    next = *outcome.again;
    auto fresh = std::make_unique<platform::Machine>();
    platform::HostPort port(*fresh);
    // The missing mouse is set on the machine, not the host, so each fresh machine must be told
    // again.
    if (options.no_mouse) port.mouse().SetPresent(false);
    if (next.slide > 0)
      window->Release(port);  // the replay host takes it first
    else
      window->TakeOver(port, 0.0);
    machine = std::move(fresh);
  }
  return hosts::FinishHost(name, *host, outcome.status);
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(platform::Machine&)>& program) {
  // For programs that take no notice of Run. The file names stay empty here, so --watch has no
  // effect through this overload.
  return RunOnHost(
      options, name, window_title,
      [&](platform::Machine& machine, const Run&) { return program(machine); });
}

}  // namespace app
