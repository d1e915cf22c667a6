// wexapro --check against playing the same script headless, in-process:
// the tour, and a script of 10,000 lines of every kind of command (text,
// colours, cursor moves, centred quoted text, a button and a window per
// block). A check has to stay within twice the time of a headless run, so
// that it can run on every pause in typing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "interpreter/check.h"
#include "interpreter/wexapro.h"
#include "app/services.h"
#include "hosts/headless/events.h"
#include "hosts/headless/headless_host.h"
#include "platform/key_codes.h"
#include "platform/port/host_port.h"
#include "platform/machine.h"
#include "script/item_reader.h"

namespace {

std::string Tour() {
  std::ifstream in(EXAMPLES_DIR "/tour.wex", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) std::abort();
  return bytes;
}

// Whole blocks up to at least 10,000 lines; it checks clean.
std::string TenThousandLines() {
  const std::string block =
      "' a comment\r\nPRINT \"Hello\";\r\nCOLOR\r\n 14 , 1 \r\nLOCATE\r\n 2 , 3 \r\n"
      "CENTER\r\n 5 \r\n\"Centred, quoted\"\r\nPRINT .\r\nBUTTON\r\n 100 \r\n 50 \r\n"
      " 0 \r\nOK\r\n 7 \r\nBOX\r\n 7 \r\n 20 \r\n 60 \r\n 300 \r\n 200 \r\nWindow\r\n"
      " 15 \r\n 0 \r\n 0 \r\n 1 \r\n";
  const int lines_per_block = 27;
  std::string s;
  for (int lines = 0; lines < 10'000; lines += lines_per_block) s += block;
  return s;
}

const std::string& Script(int which) {
  static const std::string tour = Tour(), lines = TenThousandLines();
  return which == 0 ? tour : lines;
}

const char* Label(int which) { return which == 0 ? "tour.wex" : "10,000 lines"; }

void BM_Check(benchmark::State& state) {
  const std::string& bytes = Script(int(state.range(0)));
  for (auto _ : state) {
    script::MemorySource source(bytes);
    interpreter::CheckSummary summary = interpreter::CheckScript(source, false, 100);
    if (summary.errors + summary.warnings != 0) {
      state.SkipWithError("the script does not check clean");
      return;
    }
    benchmark::DoNotOptimize(summary);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.SetLabel(Label(int(state.range(0))));
}
BENCHMARK(BM_Check)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole headless run: loading screen, the script, the key wait at the
// end (a key waiting from the start ends the loading pause and that wait).
void BM_PlayHeadless(benchmark::State& state) {
  const std::string& bytes = Script(int(state.range(0)));
  const std::string dir = "/tmp/WEXA-CHECK-BENCH-" + std::to_string(getpid());
  const std::string path = dir + "/S.wex";
  if (std::system(("mkdir -p " + dir).c_str()) != 0) std::abort();
  std::ofstream(path, std::ios::binary) << bytes;
  hosts::Event enter;
  enter.key = *platform::KeyByName("enter");
  enter.text = "key enter";
  for (auto _ : state) {
    platform::Machine machine;
    hosts::HeadlessHost host(platform::HostPort(machine), app::Shell(), {enter});
    std::ostringstream err;
    if (interpreter::RunWexapro(machine, dir + "/s", err) != 0) {
      state.SkipWithError(("the script does not play: " + err.str()).c_str());
      break;
    }
  }
  std::remove(path.c_str());
  std::remove(dir.c_str());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.SetLabel(Label(int(state.range(0))));
}
BENCHMARK(BM_PlayHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
