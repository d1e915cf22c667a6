// A program's lifetime on a host: the host its options select, the run (or
// the runs: run control in the window starts a program again from its
// start), the host's finish, and the one rule that turns the outcome into
// the exit status.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/options.h"
#include "hosts/core/frame_observer.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace app {

// The host the options ask for, attached to `machine` through the
// machine's HostPort. Throws HostFailure (status 1) when it cannot be made: no
// display for a window, an unreadable or malformed events file (the message
// names the file and line).
// `observer` (not owned; null: none) is shown the frames the host presents.
std::unique_ptr<platform::Host> MakeHost(
    const HostOptions& options, platform::Machine& machine,
    const std::string& window_title, hosts::FrameObserver* observer = nullptr);

// A program tells its host how much of its script it has read (0 to 1), for
// the progress line of a headless recording.
using ScriptRead = std::function<void(double share)>;

// One run of a program, as the program is told of it.
struct Run {
  // The program is played again (a loop, a reload): it skips its opening
  // screens and pauses.
  bool repeat = false;
  // Where its messages go: stderr, silenced while a run is replayed up to
  // a slide (they were given once already).
  std::ostream* err = nullptr;
  // How much of its script it has read (empty: nobody asks).
  ScriptRead script_read;
  // Its show begins: a loading screen before it is over (empty: nobody
  // asks). A recording leaves out what was shown before, unless
  // --record-loading.
  std::function<void()> show_begins;
};

// A program's life on the host the options ask for: makes the host (and the
// recording asked for by --record and --slides, whose files are created
// before the program starts), runs `program` on a machine, then always
// finishes the host (its final screenshot, the recording). With --present,
// --loop or --watch the window runs the program again from its start, each
// time on a fresh machine (see run_control.h; `watch_file` is the file
// --watch watches). The window's title is `window_title`, after
// `title_file` (the script's name) when there is one, and under --present
// the slide shown (hosts::WindowTitle). `loading_screen`: the program shows
// one before its show (Run::show_begins says when it is over). Returns the
// exit status: the program's (the last run's);
// 0 when the user closed the window or ended the show; 128 + the signal
// after SIGINT or SIGTERM; a HostFailure's own status (1 when a recording
// fails); 1 for any other failure. Failures are reported on stderr as
// "NAME: what".
int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(platform::Machine&, const Run&)>& program,
              const std::string& watch_file = {},
              const std::string& title_file = {}, bool loading_screen = false);
int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(platform::Machine&)>& program);

}  // namespace app
