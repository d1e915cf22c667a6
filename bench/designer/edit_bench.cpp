// The editor (wexavis --edit) on a design of 2,000 objects: opening it
// (read, --check's check, the objects read through the player's commands)
// and showing its first frame; one frame of a move drag; the memory an
// undo step keeps, with a small design and a large one.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "designer/design.h"
#include "designer/edit_file.h"
#include "designer/editor.h"
#include "platform/port/host_port.h"
#include "platform/machine.h"
#include "script/records.h"
#include "script/objects.h"

namespace {

namespace fs = std::filesystem;

// `n` objects over the screen, windows and buttons in turn, 40 a row of
// the grid, and a comment line every 100 objects.
std::string Design(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    const int16_t x = int16_t(10 + (i % 40) * 15), y = int16_t(40 + (i / 40) % 25 * 11);
    const std::string caption = "O" + std::to_string(i);
    if (i % 100 == 0) bytes += "' objects from " + std::to_string(i) + "\r\n";
    if (i % 2)
      bytes += script::Record(script::Button{x, y, 0, caption, 7});
    else
      bytes += script::Record(script::Window{7, x, y, int16_t(x + 60),
                                             int16_t(y + 40), caption, 15, 0, 0, 1});
  }
  return bytes;
}

// A file of its own, removed at the end.
struct DesignFile {
  explicit DesignFile(int n)
      : path((fs::temp_directory_path() /
              ("wexa-edit-bench-" + std::to_string(::getpid()) + ".wex"))
                 .string()) {
    std::ofstream(path, std::ios::binary) << Design(n);
  }
  ~DesignFile() {
    fs::remove(path);
    fs::remove(path + "~");
  }
  std::string path;
};

void BM_OpenAndFirstFrame(benchmark::State& state) {
  DesignFile file(int(state.range(0)));
  for (auto _ : state) {
    platform::Machine machine;
    designer::EditFile opened(file.path);
    std::ostringstream err;
    std::unique_ptr<designer::Design> design = designer::ReadDesign(opened, err);
    if (!design) state.SkipWithError(err.str().c_str());
    designer::Editor editor(machine, *design, opened);
    editor.StartUp();
    benchmark::DoNotOptimize(machine.display().PixelAt(0, 320, 175));
  }
  state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_OpenAndFirstFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

// A host that selects the first object (Tab), presses the left button at
// (x, y), then moves the pointer a pixel back and forth at every mouse
// status call while the benchmark runs (one iteration a frame), releases
// it, and ends the editor with Esc.
class DragHost : public platform::Host {
 public:
  DragHost(platform::Machine& machine, benchmark::State& state, int x, int y)
      : port_(machine), state_(state), x_(x), y_(y) {
    port_.Attach(*this);
  }
  ~DragHost() override { port_.Detach(*this); }

  void Turn(platform::Service service, bool) override {
    if (service != platform::Service::kMouse) {
      if (!tabbed_) port_.PushKey({9, 15});
      tabbed_ = true;
      if (phase_ == kDone && port_.keys_buffered() == 0) port_.PushKey({27, 1});
      return;
    }
    auto mouse = port_.mouse();
    switch (phase_) {
      case kAt:
        mouse.MoveTo(x_, y_);
        phase_ = kPress;
        return;
      case kPress:
        mouse.SetButtons(1);
        phase_ = kDrag;
        return;
      case kDrag:
        if (state_.KeepRunning()) {
          mouse.MoveTo(x_ + 1 + int(++frames_ % 2), y_);
          return;
        }
        mouse.SetButtons(0);
        phase_ = kDone;
        return;
      case kDone:
        return;
    }
  }
  double Now() override { return 0; }
  void Beep(double, double) override {}

 private:
  enum Phase { kAt, kPress, kDrag, kDone };
  platform::HostPort port_;
  benchmark::State& state_;
  int x_, y_;
  Phase phase_ = kAt;
  bool tabbed_ = false;
  long frames_ = 0;
};

// Each iteration: one mouse status call that finds the pointer moved, and
// the frame drawn for it: the design without the dragged object copied,
// the object drawn, the 1,999 objects after it in the file over it where
// they are, its handles. The object is the first window, resized by its
// lower right corner (70, 80).
void BM_DragFrame(benchmark::State& state) {
  DesignFile file(int(state.range(0)));
  platform::Machine machine;
  designer::EditFile opened(file.path);
  std::ostringstream err;
  std::unique_ptr<designer::Design> design = designer::ReadDesign(opened, err);
  designer::Editor editor(machine, *design, opened);
  editor.StartUp();
  DragHost host(machine, state, 70, 80);
  editor.MainLoop();
  if (design->object(0) == designer::Design(design->original()).object(0))
    state.SkipWithError("the first object was not dragged");
  state.counters["objects"] = double(state.range(0));
}
BENCHMARK(BM_DragFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The heap an undo step keeps: a move of one object, in a design of
// `objects`. The same for 10 objects and 2,000: a step keeps the object
// it changed, never the file.
void BM_MemoryPerUndoStep(benchmark::State& state) {
  designer::Design design(Design(int(state.range(0))));
  designer::History history;
  constexpr int kSteps = 10000;
  size_t before = 0, after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    designer::History fresh;
    history = std::move(fresh);
    ::malloc_trim(0);
    before = ::mallinfo2().uordblks;
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      const size_t k = size_t(i) % design.size();
      designer::Object moved = design.object(k);
      std::visit([](auto& o) { o.caption += ""; }, moved);
      if (auto* b = std::get_if<script::Button>(&moved)) b->x = int16_t(b->x ^ 1);
      if (auto* w = std::get_if<script::Window>(&moved)) w->x2 = int16_t(w->x2 ^ 1);
      const designer::Edit edit = design.Set(k, moved);
      design.Apply(edit);
      history.Done(edit);
    }
    after = ::mallinfo2().uordblks;
  }
  state.counters["bytes/step"] = double(after - before) / kSteps;
  state.counters["file bytes"] = double(design.Bytes().size());
}
BENCHMARK(BM_MemoryPerUndoStep)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
