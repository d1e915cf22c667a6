// A whole wexapro run on an arbitrary script through the headless host
// (player_run.h). A run that ends by itself has either played silently
// (status 0) or reported one failure (status 1).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/player_run.h"
#include "fuzz/work_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = FuzzWorkDir("WEXAPRO-FUZZ-");
  const fuzz::PlayerRun run = fuzz::PlayScript(dir, data, size);
  if (run.bounded) return 0;
  const std::string& report = run.report;
  if (run.status == 0 && !report.empty()) std::abort();
  if (run.status == 1 &&
      (report.empty() || report.find('\n') != report.size() - 1 ||
       (report.find(": error: ") == std::string::npos &&
        report.rfind("wexapro: ", 0) != 0)))
    std::abort();
  if (run.status != 0 && run.status != 1) std::abort();
  return 0;
}
