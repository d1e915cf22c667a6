/*
 * Picks and builds the host for a program from its options, then leaves the run and the exit
 * status to RunProgram. A headless host is built directly, while the window host and the recorder
 * come from modules loaded on first use, so a run that needs neither does not load them. RunOnHost
 * owns the machine and the recording, and the host gets the recording as its frame observer.
 */
#include "platform/hosts/program_lifetime.h"

#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/hosts/events.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/module_loader.h"
#include "platform/hosts/program_outcome.h"
#include "platform/hosts/record_module.h"
#include "platform/hosts/window_module.h"

namespace platform::hosts {

namespace {

// The modules: WEXA_WINDOW_MODULE and WEXA_RECORD_MODULE, relative to the
// programs' folder.
WindowEntry LoadWindowEntry() {
  // The entry is looked up once and kept for later calls in this process.
  static WindowEntry entry = nullptr;
  if (!entry)
    entry = reinterpret_cast<WindowEntry>(LoadModuleEntry(
        {WEXA_WINDOW_MODULE, kWindowEntry, "window host", "cannot open a window",
         "; use --headless to run without one"}));
  return entry;
}

// nullptr when the options ask for no recording.
std::unique_ptr<Recording> MakeRecording(const HostOptions& options,
                                         const std::string& title) {
  if (options.record.empty() && options.slides.empty()) return nullptr;
  static RecordEntry entry = nullptr;
  if (!entry)
    entry = reinterpret_cast<RecordEntry>(LoadModuleEntry(
        {WEXA_RECORD_MODULE, kRecordEntry, "recorder", "cannot record", ""}));
  return std::unique_ptr<Recording>(entry(options, title));
}

}  // namespace

std::unique_ptr<Host> MakeHost(const HostOptions& options, Machine& machine,
                               const std::string& window_title,
                               FrameObserver* observer) {
  HostPort port(machine);
  // Done before the branch, so it holds for headless and window hosts alike.
  if (options.no_mouse) port.mouse().SetPresent(false);
  if (options.headless) {
    std::vector<Event> events;
    if (!options.events_file.empty()) events = LoadEvents(options.events_file);
    auto host = std::make_unique<HeadlessHost>(
        port, std::move(events),
        options.events_file.empty() ? "events" : options.events_file);
    host->set_screenshot(options.screenshot);
    host->set_observer(observer);
    host->set_screenshot_sharp(options.screenshot_sharp);
    return host;
  }
  // Refused before the window module is loaded, so this message does not depend on a display.
  if (!options.events_file.empty())
    throw HostFailure("scripted input (--events) needs --headless", 1);
  return std::unique_ptr<Host>(
      LoadWindowEntry()(port, options, window_title, observer));
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&)>& program) {
  return RunOnHost(options, name, window_title,
                   [&](Machine& machine, const ScriptRead&) {
                     return program(machine);
                   });
}

int RunOnHost(const HostOptions& options, const std::string& name,
              const std::string& window_title,
              const std::function<int(Machine&, const ScriptRead&)>& program) {
  Machine machine;
  // Made first, so it outlives the host that feeds it.
  std::unique_ptr<Recording> recording;
  ScriptRead script_read;
  // RunProgram calls this inside its try block, so a recorder or host that cannot be made ends as
  // a message and a status. The recording comes first: if its files cannot be created, no window
  // opens.
  auto make_host = [&]() -> std::unique_ptr<Host> {
    // The handout's title: the script's file name, or the program's title.
    std::string title =
        options.args.empty()
            ? window_title
            : std::filesystem::path(options.args.front()).filename().string();
    recording = MakeRecording(options, title);
    if (recording && options.headless) recording->ShowProgress();
    // Without a recording script_read stays empty, and calling an empty std::function throws, so a
    // program must test it first. The raw pointer stays valid because recording outlives the run.
    if (recording)
      script_read = [r = recording.get()](double share) { r->ScriptRead(share); };
    return MakeHost(options, machine, window_title, recording.get());
  };
  // script_read is captured by reference and read only when the program starts, after make_host
  // has filled it.
  return RunProgram(name, machine, make_host, [&](Machine& m) {
    return program(m, script_read);
  });
}

}  // namespace platform::hosts
