// Display adapter throughput in the 640x350 16-colour mode.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/port/host_port.h"
#include "tests/support/fixtures.h"

namespace {

// One byte a pixel, 224,000 in all; the memset yardstick fills the same amount, so the rates
// compare directly.
constexpr size_t kPageBytes = 640 * 350;

using test_support::Mode9;

void BM_CopyPage(benchmark::State& state) {
  platform::Display d = Mode9();
  d.FilledBox(0, 0, 639, 349, 3);
  for (auto _ : state) {
    // The pixel is read back from page 1, the destination, so that the copy has a result in use.
    d.CopyPage(0, 1);
    benchmark::DoNotOptimize(d.PixelAt(1, 5, 5));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_CopyPage);

void BM_FilledBoxFullScreen(benchmark::State& state) {
  platform::Display d = Mode9();
  int c = 0;
  for (auto _ : state) {
    // The colour steps through 1 to 15 and then 0, so each fill differs from the one before it and
    // really changes the screen. Both corners are inclusive.
    d.FilledBox(0, 0, 639, 349, c = (c + 1) & 15);
    benchmark::DoNotOptimize(d.PixelAt(0, 5, 5));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_FilledBoxFullScreen);

// The yardstick for the filled box: one memset of a page.
void BM_MemsetPage(benchmark::State& state) {
  std::vector<uint8_t> page(kPageBytes);
  int c = 0;
  for (auto _ : state) {
    std::memset(page.data(), c = (c + 1) & 15, page.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_MemsetPage);

// A filled box that does not span whole rows: one memset per row.
void BM_FilledBoxInset(benchmark::State& state) {
  platform::Display d = Mode9();
  for (auto _ : state) {
    // Columns 1 to 638 leave one pixel free at each side, which is why the byte count below uses
    // 638 and not 640.
    d.FilledBox(1, 0, 638, 349, 5);
    benchmark::DoNotOptimize(d.PixelAt(0, 5, 5));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 638 * 350);
}
BENCHMARK(BM_FilledBoxInset);

// 80x25 characters, filling the screen exactly.
void BM_PrintScreen(benchmark::State& state) {
  platform::Display d = Mode9();
  const std::string row(80, 'W');
  for (auto _ : state) {
    // Back to the top left on each pass; otherwise the next 25 rows would carry on from where the
    // last ones ended.
    d.Locate(1, 1);
    for (int r = 0; r < 25; ++r) d.Print(row, false);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 80 * 25);
}
BENCHMARK(BM_PrintScreen);

// The start-up fill of the whole screen.
void BM_FloodFillScreen(benchmark::State& state) {
  platform::Display d = Mode9();
  int c = 1;
  for (auto _ : state) {
    // Runs 2, 3, up to 15, then 1, and never repeats the last colour, so each later fill starts on
    // a screen of a different colour.
    d.FloodFill(0, 0, c = c % 15 + 1);
    benchmark::DoNotOptimize(d.PixelAt(0, 5, 5));
  }
}
BENCHMARK(BM_FloodFillScreen);

// The ends lie 2^31 apart in x, more than a signed 32-bit difference can hold. The line also
// misses the screen: at x = 0 it is at y = -2^28. The time is therefore that of handling a huge
// line with nothing to show for it.
void BM_LineDiagonalHuge(benchmark::State& state) {
  platform::Display d = Mode9();
  for (auto _ : state) d.Line(-(1 << 30), -(1 << 30), 1 << 30, 1 << 29, 4, 0xF0F0);
}
BENCHMARK(BM_LineDiagonalHuge);

void BM_TakeAndRenderFrame(benchmark::State& state) {
  platform::Display d = Mode9();
  // The frame and the image live outside the loop, so that storage they hold can serve again on
  // the next pass.
  platform::FrameSource f;
  platform::Image img;
  for (auto _ : state) {
    platform::DisplayPort(d).TakeFrame(f);
    platform::RenderFrame(f, true, img);
    benchmark::DoNotOptimize(img.pixels.data());
  }
}
BENCHMARK(BM_TakeAndRenderFrame);

}  // namespace
