// Item reader throughput, and a 100 MB comment script played headless
// against `wc -l` on the same file.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "interpreter/interpreter.h"
#include "interpreter/open_script.h"
#include "platform/machine.h"
#include "script/item_reader.h"

namespace {

using script::ItemReader;

// Reads a string that outlives it, without a copy.
class ViewSource : public script::ByteSource {
 public:
  explicit ViewSource(const std::string& s) : s_(s) {}
  size_t Read(char* buffer, size_t size) override {
    size_t n = std::min(size, s_.size() - pos_);
    std::memcpy(buffer, s_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

const std::string kComment =
    "' This is a comment line of a fairly typical length for a script\r\n";

std::string Repeat(const std::string& unit, size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

// Command items as the item loop reads them.
void BM_ReadCommentLines(benchmark::State& state) {
  const std::string script = Repeat(kComment, 16 << 20);
  std::string item;
  for (auto _ : state) {
    ViewSource source(script);
    ItemReader reader(source);
    while (!reader.OnlyBlanksLeft()) reader.ReadString(item);
    benchmark::DoNotOptimize(item);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
}
BENCHMARK(BM_ReadCommentLines)->Unit(benchmark::kMillisecond);

// The designer's records: numbers with blanks, one item a line.
void BM_ReadDesignerRecords(benchmark::State& state) {
  const std::string script = Repeat(
      "BOX\r\n 7 \r\n 120 \r\n 40 \r\n 380 \r\n 200 \r\nMain window\r\n 15 \r\n"
      " 0 \r\n 0 \r\n 1 \r\nBUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n",
      16 << 20);
  std::string item;
  for (auto _ : state) {
    ViewSource source(script);
    ItemReader reader(source);
    int64_t sum = 0;
    while (!reader.OnlyBlanksLeft()) {
      reader.ReadString(item);
      if (item == "BOX") {
        for (int i = 0; i < 5; ++i) sum += reader.ReadInteger();
        reader.ReadString(item);
        for (int i = 0; i < 4; ++i) sum += reader.ReadInteger();
      } else {
        for (int i = 0; i < 3; ++i) sum += reader.ReadInteger();
        reader.ReadString(item);
        sum += reader.ReadInteger();
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
}
BENCHMARK(BM_ReadDesignerRecords)->Unit(benchmark::kMillisecond);

// The item loop as the program runs it (comments read past), on a machine
// without a host.
void BM_RunCommentScript(benchmark::State& state) {
  const std::string script = Repeat(kComment, 16 << 20);
  std::string item;
  for (auto _ : state) {
    platform::Machine machine;
    ViewSource source(script);
    ItemReader reader(source);
    interpreter::Interpreter interp(machine, reader);
    while (!reader.OnlyBlanksLeft()) {
      machine.Yield();
      if (reader.SkipComment()) continue;
      reader.ReadString(item);
      interp.RunLine(item);
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script.size()));
}
BENCHMARK(BM_RunCommentScript)->Unit(benchmark::kMillisecond);

#ifdef WEXAPRO_PATH
double TimeCommand(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

// The whole headless run on a 100 MB script of comment lines against
// `wc -l` on the same file (both from the page cache: the file is read once
// before). Counters: seconds of each, and their ratio.
void BM_Headless100MBVersusWc(benchmark::State& state) {
  char dir[] = "/tmp/wexapro_bench_XXXXXX";
  if (!::mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string path = std::string(dir) + "/big.wex";
  {
    std::ofstream out(path, std::ios::binary);
    const std::string block = Repeat(kComment, 1 << 20);
    for (size_t written = 0; written < 100'000'000; written += block.size())
      out << block;
  }
  const std::string wexapro = std::string("'") + WEXAPRO_PATH +
                              "' --headless '" + path + "' >/dev/null 2>&1";
  const std::string wc = "wc -l '" + path + "' >/dev/null";
  TimeCommand("cat '" + path + "' >/dev/null");
  double best_wexapro = 1e9, best_wc = 1e9;
  for (auto _ : state) {
    double a = TimeCommand(wexapro), b = TimeCommand(wc);
    if (a < 0 || b < 0) {
      state.SkipWithError("a command failed");
      break;
    }
    best_wexapro = std::min(best_wexapro, a);
    best_wc = std::min(best_wc, b);
    state.SetIterationTime(a);
  }
  state.counters["wexapro_s"] = best_wexapro;
  state.counters["wc_s"] = best_wc;
  state.counters["ratio"] = best_wexapro / best_wc;
  std::remove(path.c_str());
  ::rmdir(dir);
}
BENCHMARK(BM_Headless100MBVersusWc)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
