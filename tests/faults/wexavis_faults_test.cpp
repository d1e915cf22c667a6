// wexavis, the built binary, headless, against the faults its one file and
// its user can bring: the process killed, the disk full, the window closed
// while the mouse button is held.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "designer/objects.h"
#include "tests/support/pixels.h"
#include "tests/support/run.h"
#include "tests/support/skip.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/users.h"

namespace designer {
namespace {

using namespace test_support;

const std::string kWexavis = WEXAVIS_PATH;

// Events that place `n` buttons (caption "B<i>") at distinct places, after
// F3. The record of button i is ButtonRecord(X(i), Y(i), "B<i>").
int X(int i) { return 10 + i * 37 % 600; }
int Y(int i) { return 40 + i * 23 % 280; }
std::string Caption(int i) { return "B" + std::to_string(i); }

std::string PlaceButtons(int n) {
  std::string events = "key f3\n";
  for (int i = 0; i < n; ++i)
    events += "move " + std::to_string(X(i)) + " " + std::to_string(Y(i)) +
              "\npress\nrelease\ntype " + Caption(i) + "\nkey enter\n";
  return events;
}

std::string Records(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i)
    bytes += designer::ButtonRecord(int16_t(X(i)), int16_t(Y(i)), Caption(i));
  return bytes;
}

// How many of the records of PlaceButtons `bytes` holds, whole and in
// order; -1 when it is not such a prefix.
int WholeRecords(const std::string& bytes) {
  const std::string all = Records(400);
  if (bytes.size() > all.size() || all.compare(0, bytes.size(), bytes) != 0)
    return -1;
  size_t at = 0;
  for (int i = 0;; ++i) {
    if (at == bytes.size()) return i;
    at += designer::ButtonRecord(int16_t(X(i)), int16_t(Y(i)), Caption(i)).size();
    if (at > bytes.size()) return -1;  // a record cut short
  }
}

class WexavisFaults : public testing::Test {
 protected:
  void TearDown() override { dir_.keep = HasFailure(); }

  std::vector<std::string> Argv(const std::string& events) {
    dir_.Write("events.txt", events);
    return {kWexavis, "--headless", "--events", "events.txt"};
  }

  TempDir dir_;
};

// Killed with SIGKILL at any moment, the designer leaves every record it
// placed whole: each record goes to the disk in one write before the next
// object can be placed. The events place 60 buttons and then wait for
// ever (a virtual wait); the process is killed after a few records, in the
// middle of the placing, and after the last one.
TEST_F(WexavisFaults, KilledWithSigkillKeepsEveryRecordWhole) {
  const int n = 60;
  const std::string events = PlaceButtons(n) + "wait 1e9\nkey esc\n";
  for (int kill_after : {1, 3, 17, n}) {
    const std::string what = "killed after " + std::to_string(kill_after);
    pid_t pid = Spawn(Argv(events), dir_.path());
    const fs::path file = dir_ / "temp.wex";
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      if (fs::exists(file, ec)) {
        seen = WholeRecords(dir_.Read("temp.wex"));
        if (seen < 0 || seen >= kill_after) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(::kill(pid, SIGKILL), 0) << what;
    Result r = Wait(pid, dir_.path(), 10);
    EXPECT_EQ(r.signal, SIGKILL) << what << ": " << Describe(r);
    ASSERT_GE(seen, kill_after) << what << ": the records did not come in time";
    // What the file holds after the kill: whole records, in order, at
    // least as many as were seen before it.
    const std::string bytes = dir_.Read("temp.wex");
    const int kept = WholeRecords(bytes);
    EXPECT_GE(kept, seen) << what << "; the file:\n" << bytes;
    if (kill_after == n) {
      EXPECT_EQ(bytes, Records(n)) << what;
    }
  }
}

// A small file system of its own (tmpfs, root only; skipped where mounting
// is not permitted), filled up while the designer places buttons: the
// record that does not fit is reported by name and cause, the run ends
// with status 1, and every earlier record is on the disk, whole.
class SmallDisk : public WexavisFaults {
 protected:
  void SetUp() override {
    disk_ = std::make_unique<test_support::SmallDisk>(dir_ / "disk", 16);
    mount_ = disk_->path();
    if (!disk_->mounted())
      WEXA_SKIP("cannot mount a small file system here: " << disk_->error());
  }
  void TearDown() override {
    disk_.reset();
    WexavisFaults::TearDown();
  }

  std::unique_ptr<test_support::SmallDisk> disk_;
  fs::path mount_;
};

TEST_F(SmallDisk, FullDiskEndsWithTheReportAndEarlierRecordsIntact) {
  // Leave one page free: temp.wex gets it, and the records that fit in it.
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(mount_.c_str(), &vfs), 0);
  const size_t page = vfs.f_bsize;
  {
    std::ofstream filler(mount_ / "filler", std::ios::binary);
    filler << std::string(vfs.f_bavail * vfs.f_frsize - page, 'x');
  }
  ASSERT_EQ(::statvfs(mount_.c_str(), &vfs), 0);
  ASSERT_EQ(vfs.f_bavail * vfs.f_frsize, page);

  const int n = int(page / 30) + 20;  // more than the page holds
  dir_.Write("events.txt", PlaceButtons(n) + "key esc\n");
  Result r = Exec({kWexavis, "--headless", "--events",
                   (dir_ / "events.txt").string()},
                  mount_, 60, dir_.path());
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_NE(r.err.find("wexavis: cannot write a record to temp.wex: No space "
                       "left on device"),
            std::string::npos)
      << r.err;
  const std::string bytes = test_support::ReadFile(mount_ / "temp.wex");
  const int kept = WholeRecords(bytes);
  EXPECT_GT(kept, 0) << "the file:\n" << bytes;
  EXPECT_LT(kept, n);
  // Exactly the records that fit: the next one would not have.
  if (kept > 0 && kept < n) {
    EXPECT_LE(bytes.size(), page);
    EXPECT_GT(bytes.size() + designer::ButtonRecord(int16_t(X(kept)),
                                                    int16_t(Y(kept)),
                                                    Caption(kept))
                                 .size(),
              page);
  }
}

// The window closed while the mouse button is held, in a window drag and
// in a button's preview: an orderly end (status 0) with the file holding
// the records placed before, whole, and nothing of the object being placed.
TEST_F(WexavisFaults, WindowClosedInTheMiddleOfADrag) {
  const std::string placed = PlaceButtons(2);
  const struct {
    const char* name;
    std::string events;
  } cases[] = {
      {"window drag",
       placed + "key f2\nmove 100 100\npress\nmove 150 150\nmove 200 200\nclose\n"},
      {"button preview",
       placed + "move 300 100\npress\nmove 320 120\nmove 340 140\nclose\n"},
      {"right button held in a window drag",
       placed + "key f2\nmove 50 50\npress\npress right\nmove 90 90\nclose\n"},
  };
  bool first = true;
  for (const auto& c : cases) {
    Result r = Exec(Argv(c.events), dir_.path(), 60);
    EXPECT_EQ(r.status, 0) << c.name << ": " << Describe(r);
    // From the second run on, the last run's design is kept first.
    EXPECT_EQ(r.err, first ? "" : "wexavis: temp.wex held a design: kept as "
                                  "temp.wex~; temp.wex starts empty\n"
                                  "wexavis: to keep a design and edit it "
                                  "instead: wexavis --edit temp.wex\n")
        << c.name;
    EXPECT_EQ(dir_.Read("temp.wex"), Records(2)) << c.name;
    if (!first) {
      EXPECT_EQ(dir_.Read("temp.wex~"), Records(2)) << c.name;
    }
    first = false;
  }
}

// --output FILE: the design goes there; the next start keeps it as FILE~
// (replacing an older copy) before FILE starts empty; an empty FILE is not
// kept; temp.wex is never touched. A bad --output is a usage error.
TEST_F(WexavisFaults, OutputFileAndItsKeptCopy) {
  fs::create_directory(dir_ / "designs");
  auto run = [&](const std::string& events, std::vector<std::string> options) {
    std::vector<std::string> argv = Argv(events);
    argv.insert(argv.begin() + 1, options.begin(), options.end());
    return Exec(argv, dir_.path(), 60);
  };
  const std::string said =
      "wexavis: designs/my.wex held a design: kept as designs/my.wex~; "
      "designs/my.wex starts empty\n"
      "wexavis: to keep a design and edit it instead: wexavis --edit "
      "designs/my.wex\n";

  Result r = run(PlaceButtons(2) + "key esc\n", {"--output", "designs/my.wex"});
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir_.Read("designs/my.wex"), Records(2));
  EXPECT_FALSE(fs::exists(dir_ / "designs/my.wex~"));
  EXPECT_FALSE(fs::exists(dir_ / "temp.wex"));

  r = run(PlaceButtons(1) + "key esc\n", {"--output=designs/my.wex"});
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, said);
  EXPECT_EQ(dir_.Read("designs/my.wex~"), Records(2));
  EXPECT_EQ(dir_.Read("designs/my.wex"), Records(1));

  // The older copy is replaced; no temporary file stays beside it.
  r = run("key esc\n", {"--output", "designs/my.wex"});
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(r.err, said);
  EXPECT_EQ(dir_.Read("designs/my.wex~"), Records(1));
  EXPECT_EQ(dir_.Read("designs/my.wex"), "");
  r = run("key esc\n", {"--output", "designs/my.wex"});
  EXPECT_EQ(r.err, "") << "an empty file is not kept";
  EXPECT_EQ(dir_.Read("designs/my.wex~"), Records(1));
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "designs")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);

  // A copy that cannot be made leaves the design as it was: status 1.
  dir_.Write("designs/my.wex", "a design");
  fs::remove(dir_ / "designs/my.wex~");
  fs::create_directory(dir_ / "designs/my.wex~");
  r = run("key esc\n", {"--output", "designs/my.wex"});
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_NE(r.err.find("wexavis: cannot keep designs/my.wex as designs/my.wex~"),
            std::string::npos) << r.err;
  EXPECT_EQ(dir_.Read("designs/my.wex"), "a design");

  // An output file that cannot be written is found first: the older copy
  // is not replaced (for root, as another user: root writes any file).
  fs::remove(dir_ / "designs/my.wex~");
  dir_.Write("designs/my.wex", "the design");
  dir_.Write("designs/my.wex~", "an older design");
  ASSERT_EQ(::chmod((dir_ / "designs/my.wex").c_str(), 0444), 0);
  if (IsRoot()) {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    for (const char* name : {"designs", "designs/my.wex", "designs/my.wex~"})
      ASSERT_EQ(::chown((dir_ / name).c_str(), kOtherUid, kOtherGid), 0) << name;
  }
  std::vector<std::string> as_user = Argv("key esc\n");
  as_user.insert(as_user.begin() + 1, {"--output", "designs/my.wex"});
  r = Exec(Unprivileged(as_user), dir_.path(), 60);
  EXPECT_EQ(r.status, 1) << Describe(r);
  EXPECT_EQ(r.err, "wexavis: cannot open designs/my.wex for writing: "
                   "Permission denied\n");
  EXPECT_EQ(dir_.Read("designs/my.wex"), "the design");
  EXPECT_EQ(dir_.Read("designs/my.wex~"), "an older design");
  ASSERT_EQ(::chmod((dir_ / "designs/my.wex").c_str(), 0644), 0);

  // A designer killed while it made the copy left the file it was writing
  // beside it; the next start removes it.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  dir_.Write("designs/.wexa-" + std::to_string(gone) + "-my.wex~", "half a copy");
  r = run("key esc\n", {"--output", "designs/my.wex"});
  EXPECT_EQ(r.status, 0) << Describe(r);
  EXPECT_EQ(Entries(dir_ / "designs"), (std::set<std::string>{"my.wex", "my.wex~"}));
  EXPECT_EQ(dir_.Read("designs/my.wex~"), "the design");

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--output"}, {"--output="},
        {"--output", "a", "--output", "b"}}) {
    std::vector<std::string> argv = {kWexavis, "--headless"};
    argv.insert(argv.end(), bad.begin(), bad.end());
    r = Exec(argv, dir_.path(), 20);
    EXPECT_EQ(r.status, 2) << Describe(r);
  }
}

}  // namespace
}  // namespace designer
