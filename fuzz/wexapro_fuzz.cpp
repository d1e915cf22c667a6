// A whole wexapro run on an arbitrary script through the headless host. The
// virtual clock makes SLEEP cost little; a key waiting from the start ends
// the loading pause and the final key wait at once; a bound on the turns of
// one run ends any script that would still wait for long. A run that ends
// by itself has either played silently (status 0) or reported one failure
// (status 1); and --check holds to its one-pass property (check_pass.h).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "check_pass.h"
#include "interpreter/wexapro.h"
#include "platform/hosts/headless_host.h"
#include "platform/hosts/keys.h"
#include "platform/machine.h"
#include "work_dir.h"

namespace {

class BoundedHost : public platform::hosts::HeadlessHost {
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

// The fuzzer's own directory, in capitals: the program turns the command
// tail into capitals, and so finds this path without scanning directories
// for names that differ in case (only the root, for the temp directory).
std::string WorkDir() { return FuzzWorkDir("WEXAPRO-FUZZ-"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = WorkDir();
  static const std::string path = dir + "/S.wex";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  platform::hosts::Event enter;
  enter.key = *platform::hosts::KeyByName("enter");
  enter.text = "key enter";
  platform::Machine machine;
  BoundedHost host(platform::hosts::HostPort(machine), {enter}, "fuzz");
  std::ostringstream err;
  int status = -1;
  try {
    status = interpreter::RunWexapro(machine, dir + "/s", err);
  } catch (const platform::WindowClosed&) {
    return 0;  // ended by a bound: the run was fine as far as it went
  }
  // Played to its end and silent, or failed with one report; either may
  // first say once that the line ends are LF only.
  std::string report = err.str();
  if (report.find(": warning: line ends are LF only") != std::string::npos) {
    size_t end = report.find('\n');
    if (end == std::string::npos) std::abort();
    report.erase(0, end + 1);
  }
  if (status == 0 && !report.empty()) std::abort();
  if (status == 1 && (report.empty() || report.find('\n') != report.size() - 1 ||
                      (report.find(": error: ") == std::string::npos &&
                       report.rfind("wexapro: ", 0) != 0)))
    std::abort();
  if (status != 0 && status != 1) std::abort();
  fuzz::CheckEveryProblem(data, size, status == 0);
  return 0;
}
