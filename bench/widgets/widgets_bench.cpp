// Drawing speed of the widgets, and of the full-screen filled box against
// a plain memset of a page of the same size.
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/display.h"
#include "tests/support/fixtures.h"
#include "widgets/widgets.h"

namespace {

// The screen filled with cyan.
platform::Display Mode9() { return test_support::Mode9(3); }

void BM_DrawBigText(benchmark::State& state) {
  auto display = Mode9();
  const bool shadow = state.range(0) != 0;
  const std::string text = "The quick brown fox jumps over the lazy dog 0123456789!?";
  int row = 0;
  for (auto _ : state) {
    // Set again on each pass, so the text starts at column 4 whatever the call leaves in the
    // variable.
    int32_t x = 4;
    // The top of the text goes from 0 to 310 in steps of 10 and then starts over, which keeps it
    // on the 350-line screen.
    widgets::DrawBigText(display, text, x, 10 * (row++ % 32), 15, 0, shadow);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
  state.SetLabel("items = characters");
}
BENCHMARK(BM_DrawBigText)->ArgName("shadow")->Arg(0)->Arg(1);

// Ten million characters, nearly all off the screen: cost follows the
// visible cells, not the length.
void BM_DrawBigTextHugeOffscreen(benchmark::State& state) {
  auto display = Mode9();
  const std::string text(10'000'000, 'W');
  for (auto _ : state) {
    // Counting 8 pixels a character, this puts the first 9,999,900 characters left of the screen.
    // The last 100 start at x = 0, and 80 of those fit across 640 pixels.
    int32_t x = -8 * 9'999'900;
    widgets::DrawBigText(display, text, x, 100, 15, 0, 1);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_DrawBigTextHugeOffscreen);

void BM_DrawWindow(benchmark::State& state) {
  auto display = Mode9();
  const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
  int32_t i = 0;
  for (auto _ : state) {
    // The window moves about but stays whole on the screen: at 200 by 120, x is 0..440 and y is
    // 0..230, so the right edge reaches 639 at most. At 640 by 350 both divisors are 1 and it
    // stays at 0, 0. A width of 641 would divide by zero.
    const int32_t x = (i * 7) % (640 - w + 1), y = (i * 13) % (350 - h + 1);
    widgets::DrawWindow(display, 7, x, y, x + w - 1, y + h - 1, "Window title",
                        15, 0, 1, i % 3);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = windows");
}
BENCHMARK(BM_DrawWindow)->Args({200, 120})->Args({640, 350});

void BM_DrawButton(benchmark::State& state) {
  auto display = Mode9();
  int32_t i = 0;
  for (auto _ : state) {
    // The two low bits of the counter give all four pairs of the flag and the last argument within
    // four passes: pass 3 draws at 21, 39 with 1 and 1.
    widgets::DrawButton(display, (i * 7) % 560, (i * 13) % 320, i & 1, "OK",
                        (i & 2) ? 1 : 7);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("items = buttons");
}
BENCHMARK(BM_DrawButton);

void BM_FullScreenFilledBox(benchmark::State& state) {
  auto display = Mode9();
  int c = 0;
  for (auto _ : state) {
    display.FilledBox(0, 0, 639, 349, c++ & 15);
    benchmark::ClobberMemory();
  }
  // The same 224,000 bytes a pass as the memset below, so the two rates can be set side by side.
  state.SetBytesProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_FullScreenFilledBox);

void BM_MemsetPage(benchmark::State& state) {
  std::vector<uint8_t> page(640 * 350);
  int c = 0;
  for (auto _ : state) {
    std::memset(page.data(), c++ & 15, page.size());
    // Letting the pointer escape and then clobbering memory makes the compiler treat the page as
    // read, so it cannot drop the memset.
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(page.size()));
}
BENCHMARK(BM_MemsetPage);

}  // namespace
