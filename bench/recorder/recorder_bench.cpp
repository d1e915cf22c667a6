// A show of text screens: a new screen every 10 s (a wait, a beep), a few
// characters typed each second in between, presented 60 times a second as
// a host does. Counters: `x_realtime` = show seconds per second of encoding;
// `peak_rss_MB` = the process's peak so far (benchmarks run shortest first,
// so a flat figure across lengths means memory does not grow with the show).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"
#include "recorder/video_sink.h"

namespace {

using recorder::OwnedFrame;
using recorder::Rgb;

std::vector<Rgb> Ega16() {
  std::vector<Rgb> p(16);
  for (int i = 0; i < 16; ++i) {
    int hi = (i & 8) ? 85 : 0;
    p[size_t(i)] = {uint8_t((i & 4 ? 170 : 0) + hi), uint8_t((i & 2 ? 170 : 0) + hi),
                    uint8_t((i & 1 ? 170 : 0) + hi)};
  }
  return p;
}

void Block(OwnedFrame& f, int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    std::fill_n(f.pixels.begin() + j * f.width + x, w, c);
}

// One character cell (8 x 14) with a pattern that depends on `n`.
void Glyph(OwnedFrame& f, int col, int row, int n, uint8_t c) {
  for (int j = 0; j < 14; ++j)
    for (int i = 0; i < 8; ++i)
      if (((n * 7 + i * 3 + j * 5) % 11) < 4)
        f.pixels[size_t(row * 14 + j) * f.width + col * 8 + i] = c;
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void Show(benchmark::State& state, const char* ext) {
  const double seconds = double(state.range(0)) * 60;
  const auto file = std::filesystem::temp_directory_path() /
                    ("recorder_bench." + std::to_string(getpid()) + ext);
  for (auto _ : state) {
    recorder::SinkOptions options;
    options.title = "bench";
    auto sink = recorder::IsVideoFile(file)
                    ? recorder::MakeVideoSink(file, options)
                    : recorder::MakeRecordSink(file, options);
    OwnedFrame f;
    f.width = 640;
    f.height = 350;
    f.palette = Ega16();
    f.pixels.assign(640 * 350, 1);
    int typed = 0;
    const int refreshes = int(seconds * 60);
    for (int k = 0; k < refreshes; ++k) {
      double t = k / 60.0;
      if (k % 600 == 0) {  // a new screen: title bar, body cleared
        Block(f, 0, 0, 640, 350, uint8_t(1 + k / 600 % 3));
        Block(f, 0, 0, 640, 28, 7);
        typed = 0;
        sink->WaitBegins(t);
        sink->Beep(t, 880, 0.1);
      } else if (k % 15 == 0) {  // four characters a second
        Glyph(f, typed % 78 + 1, 3 + typed / 78 % 20, typed, 15);
        ++typed;
      }
      sink->Frame(f.View(), t);
    }
    sink->Finish(seconds);
  }
  auto bytes = std::filesystem::file_size(file);
  std::filesystem::remove(file);
  state.counters["x_realtime"] =
      benchmark::Counter(seconds * double(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["file_KB"] = double(bytes) / 1024;
  state.counters["peak_rss_MB"] = PeakRssMb();
}

void BM_Gif(benchmark::State& s) { Show(s, ".gif"); }
void BM_Webm(benchmark::State& s) { Show(s, ".webm"); }
void BM_Mp4(benchmark::State& s) { Show(s, ".mp4"); }

// Show length in minutes.
BENCHMARK(BM_Gif)->Arg(1)->Arg(3)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mp4)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Webm)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
