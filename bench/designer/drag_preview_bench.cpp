// The button drag preview: each pass is a mouse status call through the
// 8086 routine, a whole-page copy and a caption-less button.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "designer/output_file.h"
#include "designer/wexavis.h"
#include "platform/port/host_port.h"
#include "platform/machine.h"

namespace {

// The design goes to a file of its own, removed at the end (no record is
// written: the preview places nothing).
std::string DesignPath() {
  return (std::filesystem::temp_directory_path() /
          ("wexa-bench-" + std::to_string(::getpid()) + ".wex"))
      .string();
}

struct Held {
  ~Held() { std::filesystem::remove(file.path()); }
  platform::Machine machine;
  designer::OutputFile file{DesignPath()};
  designer::Wexavis program{machine, file};
  Held() {
    program.StartUp();
    platform::HostPort(machine).mouse().MoveTo(300, 150);
    platform::HostPort(machine).mouse().SetButtons(1);
  }
};

void BM_DragPreviewPass(benchmark::State& state) {
  Held h;
  for (auto _ : state) {
    h.program.PreviewPass();
    benchmark::DoNotOptimize(
        platform::HostPort(h.machine).display().latched());
  }
  state.counters["passes/s"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragPreviewPass);

// The pieces of a pass, to see where its time goes.
void BM_MouseStatusCall(benchmark::State& state) {
  Held h;
  int16_t l, r, x, y;
  for (auto _ : state) {
    h.program.mouse.MouseStatus(l, r, x, y);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_MouseStatusCall);

void BM_PageCopy(benchmark::State& state) {
  Held h;
  for (auto _ : state) {
    h.machine.display().CopyPage(0, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PageCopy);

}  // namespace
