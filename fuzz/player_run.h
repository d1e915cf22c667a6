// A whole wexapro run on a script through the headless host, as the wexapro
// and check targets make it. The virtual clock makes SLEEP cost little; a
// key waiting from the start ends the loading pause and the final key wait
// at once; a bound on the turns of one run ends any script that would still
// wait for long.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/services.h"
#include "hosts/headless/headless_host.h"
#include "interpreter/wexapro.h"
#include "platform/key_codes.h"
#include "platform/machine.h"

namespace fuzz {

class BoundedHost : public hosts::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // Ends the run after kMaxTurns turns, or once the program has polled for
  // input with nothing left to take for kMaxIdle turns in a row (the window
  // is closed, as a user would).
  void Turn(platform::Service service, bool idle) override {
    if (++turns_ > kMaxTurns) throw platform::WindowClosed{};
    bool input = service != platform::Service::kClock;
    idle_ = input && idle && events_left() == 0 ? idle_ + 1 : 0;
    if (idle_ > kMaxIdle) throw platform::WindowClosed{};
    HeadlessHost::Turn(service, idle);
  }

 private:
  static constexpr int kMaxTurns = 100000;
  static constexpr int kMaxIdle = 2000;
  int turns_ = 0;
  int idle_ = 0;
};

struct PlayerRun {
  bool bounded = false;  // ended by a bound: fine as far as it went, not judged
  int status = -1;
  std::string report;    // stderr, after the LF-only warning if it came first
};

// Writes `data` to `dir`/S.wex and plays it as `wexapro DIR/s`. `dir` must
// be in capitals: the program turns the command tail into capitals, and so
// finds the path without scanning folders for names that differ in case.
inline PlayerRun PlayScript(const std::string& dir, const uint8_t* data,
                            size_t size) {
  const std::string path = dir + "/S.wex";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();

  hosts::Event enter;
  enter.key = *platform::KeyByName("enter");
  enter.text = "key enter";
  platform::Machine machine;
  BoundedHost host(platform::HostPort(machine), app::Shell(),
                   {enter}, "fuzz");
  std::ostringstream err;
  PlayerRun run;
  try {
    run.status = interpreter::RunWexapro(machine, dir + "/s", err);
  } catch (const platform::WindowClosed&) {
    run.bounded = true;
    return run;
  }
  run.report = err.str();
  // Either outcome may first say once that the line ends are LF only.
  if (run.report.find(": warning: line ends are LF only") !=
      std::string::npos) {
    size_t end = run.report.find('\n');
    if (end == std::string::npos) std::abort();
    run.report.erase(0, end + 1);
  }
  return run;
}

}  // namespace fuzz
