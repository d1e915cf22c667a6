// The editor killed (SIGKILL) at random moments of a run that saves after
// every change, 200 times: the file always reads cleanly and is one of the
// states the run saved, never a mix; the kept copy is the file as opened.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <random>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/designer/edit_model.h"
#include "interpreter/check.h"
#include "script/item_reader.h"
#include "tests/support/bytes.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"

namespace designer {
namespace {

using test::Model;
using test::ModelButton;
using test::ModelWindow;

constexpr int kChanges = 20;
constexpr int kKills = 200;

Model Fixture() {
  Model m;
  m.Text("' kept\r\n")
      .Object(ModelWindow(7, 20, 40, 300, 200, "Main"),
              "BOX,7,20,40,300,200,Main,15,0,0,1\r\n")
      .Text("BEEP\r\n")
      .Object(ModelButton(100, 100, "OK"), "BUTTON,100,100,0,OK,7\r\n");
  return m;
}

// The events of a run that makes kChanges changes, each saved.
std::string Events() {
  std::string events = "key tab\n";
  for (int i = 0; i < kChanges; ++i) events += "key right\n";
  return events + "key esc\n";
}

const std::vector<std::string> kArgv{WEXAVIS_PATH, "--headless", "--edit",
                                     "design.wex", "--events", "kill.events"};

// `kills` runs in `dir`, each killed after a random part of `seconds`:
// "" when each left a state of `states` and the kept copy as opened, else
// what went wrong. `seen` collects the states left.
std::string KillRuns(const test_support::TempDir& dir, int kills, double seconds,
                     unsigned seed, const std::set<std::string>& states,
                     std::set<std::string>& seen) {
  const std::string original = Fixture().Bytes();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> when(0, seconds * 1.2);
  for (int n = 0; n < kills; ++n) {
    dir.Write("design.wex", original);
    std::filesystem::remove(dir / "design.wex~");
    const pid_t pid = test_support::Spawn(kArgv, dir.path());
    const double wait = when(random);
    timespec pause{time_t(wait), long((wait - double(time_t(wait))) * 1e9)};
    ::nanosleep(&pause, nullptr);
    ::kill(pid, SIGKILL);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "no child to wait for";
    const std::string now = dir.Read("design.wex");
    const std::string where = "kill " + std::to_string(n) + " after " +
                              std::to_string(wait) + " s: ";
    if (!states.count(now)) return where + "left " + test_support::Visible(now);
    script::MemorySource source(now);
    if (interpreter::CheckScript(source, false, 1).errors != 0)
      return where + "the file does not play";
    const std::string kept = dir.Read("design.wex~");
    if (!kept.empty() && kept != original)
      return where + "kept " + test_support::Visible(kept);
    seen.insert(now);
  }
  return "";
}

TEST(EditKill, EveryKillLeavesACommittedState) {
  // The states the run saves: the window 0 to kChanges pixels right.
  std::set<std::string> states;
  for (int k = 0; k <= kChanges; ++k) {
    Model m = Fixture();
    m.Move(0, k, 0);
    states.insert(m.Bytes());
  }
  const std::string original = Fixture().Bytes();

  // A whole run, for its length.
  test_support::TempDir first;
  first.Write("kill.events", Events());
  first.Write("design.wex", original);
  const auto start = std::chrono::steady_clock::now();
  const test_support::Result whole = test_support::Exec(kArgv, first.path());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(whole.status, 0) << test_support::Describe(whole);
  Model last = Fixture();
  last.Move(0, kChanges, 0);
  ASSERT_EQ(first.Read("design.wex"), last.Bytes());

  // Four folders at once, a quarter of the kills each.
  constexpr int kWorkers = 4;
  std::vector<std::unique_ptr<test_support::TempDir>> dirs;
  std::vector<std::string> failures(kWorkers);
  std::vector<std::set<std::string>> seen(kWorkers);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    dirs.push_back(std::make_unique<test_support::TempDir>());
    dirs.back()->Write("kill.events", Events());
    workers.emplace_back([&, w] {
      failures[size_t(w)] = KillRuns(*dirs[size_t(w)], kKills / kWorkers, seconds,
                                     unsigned(18 + w), states, seen[size_t(w)]);
    });
  }
  for (std::thread& t : workers) t.join();
  std::set<std::string> all;
  for (int w = 0; w < kWorkers; ++w) {
    EXPECT_EQ(failures[size_t(w)], "") << "folder " << w;
    all.insert(seen[size_t(w)].begin(), seen[size_t(w)].end());
  }
  // The kills fell all over the run, not only before or after it.
  EXPECT_GT(all.size(), 3u);

  // What killed runs left beside the file goes with the next save.
  const test_support::TempDir& dir = *dirs.front();
  dir.Write("design.wex", original);
  ASSERT_EQ(test_support::Exec(kArgv, dir.path()).status, 0);
  EXPECT_EQ(test_support::Entries(dir.path()),
            (std::set<std::string>{"design.wex", "design.wex~", "kill.events",
                                   "out.txt", "err.txt"}));
}

}  // namespace
}  // namespace designer
