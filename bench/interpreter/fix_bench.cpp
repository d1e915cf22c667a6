// wexapro --check --fix's rewrite alone (read, convert, write beside, sync,
// rename): a 50 MB script with LF line ends, of script lines and of short
// lines, against reading the same file through the player's source.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "interpreter/line_ends.h"
#include "interpreter/open_script.h"

namespace {

namespace fs = std::filesystem;

// A floor rather than an exact size: Repeat stops at the first whole unit that reaches it.
constexpr size_t kBytes = 50 << 20;

// Appends whole units until the size is reached, so the result runs past it by less than one unit,
// and the reserve covers that excess without a reallocation. The unit must not be empty, or the
// loop would never end.
std::string Repeat(const std::string& unit, size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

// Nine line ends in 86 bytes, about one in every ten, against one in every two for the "x\n"
// script.
const std::string kScriptLines =
    "COLOR\n14, 1\nLOCATE\n3, 10\nPRINT \"A line of a slide\";\nSLEEP\n2\n"
    "BUTTON\n100, 250, 0, OK, 1\n";

// Owns the temporary file for its lifetime and keeps the contents in memory, so that Write can put
// them back. The path depends on the process alone: two of these alive at once would share one
// file, and the first destroyed would remove it.
class LfFile {
 public:
  explicit LfFile(const std::string& unit)
      : path_(fs::temp_directory_path() /
              ("wexa-fix-bench-" + std::to_string(::getpid()) + ".wex")),
        bytes_(Repeat(unit, kBytes)) {
    Write();
  }
  ~LfFile() { fs::remove(path_); }
  void Write() const { std::ofstream(path_, std::ios::binary) << bytes_; }
  std::string path() const { return path_.string(); }
  size_t size() const { return bytes_.size(); }

 private:
  fs::path path_;
  std::string bytes_;
};

void FixEach(benchmark::State& state, const std::string& unit) {
  LfFile file(unit);
  int64_t fixed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The fix changes the file itself, so without this every round after the first would find the
    // line ends already converted.
    file.Write();
    state.ResumeTiming();
    const interpreter::FixResult r = interpreter::FixLineEnds(file.path());
    if (!r.error.empty()) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    fixed = r.fixed;
  }
  state.counters["line ends"] = double(fixed);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_FixScriptLines(benchmark::State& state) { FixEach(state, kScriptLines); }
BENCHMARK(BM_FixScriptLines)->Unit(benchmark::kMillisecond);

// The densest case: 52,428,800 bytes of "x\n" hold 26,214,400 line ends.
void BM_FixShortLines(benchmark::State& state) { FixEach(state, "x\n"); }
BENCHMARK(BM_FixShortLines)->Unit(benchmark::kMillisecond);

// The same file read as the player reads it, for comparison.
void BM_ReadThroughThePlayersSource(benchmark::State& state) {
  LfFile file(kScriptLines);
  std::string buffer(65536, '\0');
  for (auto _ : state) {
    auto source = interpreter::FileSource::Open(file.path());
    size_t total = 0;
    while (size_t n = source->Read(buffer.data(), buffer.size())) total += n;
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_ReadThroughThePlayersSource)->Unit(benchmark::kMillisecond);

}  // namespace
