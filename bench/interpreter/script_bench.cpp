// A script of 10,000 BOX commands: the whole headless run of wexapro
// (start-up, loading screen, reading, drawing, end) against reading the
// same items alone.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "interpreter/open_script.h"
#include "script/item_reader.h"

namespace {

constexpr int kCommands = 10'000;

// The file is written once, on the first call, and both benchmarks that use it share it. They call
// this before their timed loops, so the writing is not measured.
const std::string& ScriptPath() {
  static const std::string path = [] {
    std::string p = "/tmp/widgets_bench_boxes_" + std::to_string(getpid()) + ".wex";
    std::ofstream out(p, std::ios::binary);
    for (int i = 0; i < kCommands; ++i) {
      // The start corner stays within 0..499 by 0..249 and the sizes added below are at most 139
      // and 99, so the far corner never passes 638, 348. Box 1 gives "2, 37, 53, 78, 94, Window 1,
      // 15, 0, 1, 1".
      const int x1 = (i * 37) % 500, y1 = (i * 53) % 250;
      out << "BOX\r\n"
          << 1 + i % 15 << ", " << x1 << ", " << y1 << ", " << x1 + 40 + i % 100
          << ", " << y1 + 40 + i % 60 << ", Window " << i << ", 15, 0, "
          << (i & 1) << ", " << i % 3 << "\r\n";
    }
    std::atexit([] { std::remove(ScriptPath().c_str()); });
    return p;
  }();
  return path;
}

void BM_ReadBoxItems(benchmark::State& state) {
  const std::string& path = ScriptPath();
  for (auto _ : state) {
    // Opened again on each pass, so the time includes opening the file as well as splitting it
    // into items.
    auto source = interpreter::FileSource::Open(path);
    script::ItemReader reader(*source);
    std::string command, caption;
    int64_t sum = 0;
    while (!reader.OnlyBlanksLeft()) {
      reader.ReadString(command);
      // Five numbers, the caption, then four numbers: the order in which ScriptPath writes a
      // record. A change to one needs the same change in the other, or the reader takes captions
      // for numbers and loses its place.
      for (int i = 0; i < 5; ++i) sum += reader.ReadInteger();
      reader.ReadString(caption);
      for (int i = 0; i < 4; ++i) sum += reader.ReadInteger();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
  state.SetLabel("items = BOX commands");
}
BENCHMARK(BM_ReadBoxItems)->Unit(benchmark::kMillisecond);

void BM_WexaproHeadlessRun(benchmark::State& state) {
  const std::string command = std::string(WEXAPRO_PATH) +
                              " --headless " + ScriptPath() +
                              " >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("wexapro failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kCommands);
  state.SetLabel("items = BOX commands");
}
// Wall-clock time, because the work is done in a child process and this process's own CPU time
// would leave it out.
BENCHMARK(BM_WexaproHeadlessRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same run on a script of one BOX: start-up and end alone.
void BM_WexaproHeadlessStartAndEnd(benchmark::State& state) {
  static const std::string path = [] {
    std::string p = "/tmp/widgets_bench_one_box_" + std::to_string(getpid()) + ".wex";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the first run opens it.
    std::ofstream(p, std::ios::binary)
        << "BOX\r\n7, 10, 10, 100, 100, One, 15, 0, 0, 1\r\n";
    std::atexit([] { std::remove(path.c_str()); });
    return p;
  }();
  const std::string command =
      std::string(WEXAPRO_PATH) + " --headless " + path + " >/dev/null 2>&1";
  // Taking this time from that of the 10,000-box run leaves roughly the cost of the other 9,999
  // commands.
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("wexapro failed");
      return;
    }
  }
}
BENCHMARK(BM_WexaproHeadlessStartAndEnd)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
