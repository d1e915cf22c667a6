// The durable replace: the new file beside takes the old one's owner, group
// and permission bits (never setuid or setgid) or the replace is given up;
// a failure at any step leaves the old file and nothing beside it; a file
// beside that a killed process left is removed by the next replace.
#include "files/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/io.h"
#include "files/open.h"
#include "tests/support/temp_dir.h"
#include "tests/support/users.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using test_support::Entries;
using test_support::kOtherGid;
using test_support::kOtherUid;

Fill Writes(const std::string& text) {
  return [text](int fd) {
    const Written w = WriteAll(fd, text);
    return w.error ? "cannot write the new file: " + ErrorText(w.error) : "";
  };
}

// A process id that was in use and is no more.
pid_t DeadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

class ReplaceTest : public testing::Test {
 protected:
  void SetUp() override { dir_.Write("talk.wex", "old"); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  struct stat Stat(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::stat(P(name).c_str(), &st), 0) << name;
    return st;
  }
  // Replaces talk.wex as --fix does: found, checked, rechecked.
  std::string ReplaceTalk(const Fill& fill) {
    Target t = OpenTarget(P("talk.wex"), Access::kRead);
    if (!t) return t.error;
    return Replace(t.folder.get(), t.name, t.st, fill, [&] {
      return Unchanged(t.fd.get(), t.folder.get(), t.name, t.st);
    });
  }
  test_support::TempDir dir_;
};

// Root replacing another user's file gives the new one that user and
// group, and only the permission bits: never setuid or setgid.
TEST_F(ReplaceTest, KeepsOwnerGroupAndPermissionBits) {
  const bool root = test_support::IsRoot();
  const uid_t uid = root ? kOtherUid : ::geteuid();
  const gid_t gid = root ? kOtherGid : ::getegid();
  if (root) {
    ASSERT_EQ(::chown(P("talk.wex").c_str(), uid, gid), 0);
  }
  const struct {
    mode_t mode, want;
  } cases[] = {{0640, 0640}, {0604, 0604}, {01755, 01755}, {0444, 0444}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(P("talk.wex").c_str(), c.mode), 0);
    const ino_t before = Stat("talk.wex").st_ino;
    EXPECT_EQ(ReplaceTalk(Writes("new")), "") << std::oct << c.mode;
    const struct stat st = Stat("talk.wex");
    EXPECT_NE(st.st_ino, before) << "a new file";
    EXPECT_EQ(st.st_mode & 07777, c.want) << std::oct << c.mode;
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_gid, gid);
    EXPECT_EQ(dir_.Read("talk.wex"), "new");
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"talk.wex"});
  }
  // A model with setuid and setgid (as a copy of one is made): the bits go.
  struct stat model = Stat("talk.wex");
  model.st_mode |= S_ISUID | S_ISGID;
  Fd folder = OpenFolderOf(P("talk.wex"));
  EXPECT_EQ(Replace(folder.get(), "copy.wex", model, Writes("copy")), "");
  EXPECT_EQ(Stat("copy.wex").st_mode & 07777, 0444u);
  EXPECT_EQ(Stat("copy.wex").st_uid, uid);
}

// Each step that can fail leaves the old file as it was and no file beside.
TEST_F(ReplaceTest, AFailureAtAnyStepChangesNothing) {
  const struct {
    const char* name;
    Io io;
    Fill fill;
    std::string want;
  } cases[] = {
      {"write", {.write = [](int, const void*, size_t) -> ssize_t {
         errno = ENOSPC;
         return -1;
       }},
       Writes("new"), "cannot write the new file: No space left on device"},
      {"a write that takes nothing", {.write = [](int, const void*, size_t) -> ssize_t {
         return 0;
       }},
       Writes("new"), "cannot write the new file: No space left on device"},
      {"sync", {.fsync = [](int) {
         errno = EIO;
         return -1;
       }},
       Writes("new"), "cannot sync the new file: Input/output error"},
      {"rename", {.renameat = [](int, const char*, int, const char*) {
         errno = EXDEV;
         return -1;
       }},
       Writes("new"),
       "cannot put the new file in its place: Invalid cross-device link"},
      {"fill", {}, [](int) { return std::string("cannot read it: Input/output error"); },
       "cannot read it: Input/output error"},
  };
  for (const auto& c : cases) {
    IoOverride io(c.io);
    EXPECT_EQ(ReplaceTalk(c.fill), c.want) << c.name;
    EXPECT_EQ(dir_.Read("talk.wex"), "old") << c.name;
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"talk.wex"}) << c.name;
  }
  // The name of the file beside is taken (by a folder): nothing is made.
  fs::create_directory(dir_ / TemporaryName("talk.wex"));
  EXPECT_EQ(ReplaceTalk(Writes("new")), "cannot create a file beside it: File exists");
  EXPECT_EQ(dir_.Read("talk.wex"), "old");
}

// The order that makes it durable: the new file synced, renamed, then the
// folder synced. A folder that cannot be synced is said, the new file in
// place.
TEST_F(ReplaceTest, SyncsTheNewFileThenRenamesThenSyncsTheFolder) {
  std::vector<std::string> calls;
  auto kind = [](int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "folder" : "file";
  };
  IoOverride io({.fsync = [&](int fd) {
                   calls.push_back(std::string("sync ") + kind(fd));
                   return ::fsync(fd);
                 },
                 .renameat = [&](int from_dir, const char* from, int to_dir,
                                 const char* to) {
                   calls.push_back("rename " + std::string(from) + " " + to);
                   return ::renameat(from_dir, from, to_dir, to);
                 }});
  EXPECT_EQ(ReplaceTalk(Writes("new")), "");
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "sync file",
                       "rename " + TemporaryName("talk.wex") + " talk.wex",
                       "sync folder"}));

  IoOverride failing({.fsync = [&](int fd) {
    if (std::string(kind(fd)) == "file") return ::fsync(fd);
    errno = EIO;
    return -1;
  }});
  EXPECT_EQ(ReplaceTalk(Writes("newer")),
            "it is replaced, but its folder cannot be synced: Input/output error");
  EXPECT_EQ(dir_.Read("talk.wex"), "newer");
}

// A change between reading the file and the rename gives the replace up:
// an append, a new modification time, another file saved in its place (as
// editors do), new permissions.
TEST_F(ReplaceTest, AFileChangedSinceItWasReadIsLeftAsItIs) {
  const struct {
    const char* name;
    std::function<void()> change;
    std::string want;
  } cases[] = {
      {"appended", [&] { test_support::WriteFile(dir_ / "talk.wex", "old and more"); },
       "it changed while it was being read"},
      {"touched", [&] {
         const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
         ::utimensat(AT_FDCWD, P("talk.wex").c_str(), times, 0);
       },
       "it changed while it was being read"},
      {"saved by rename", [&] {
         dir_.Write("editor.tmp", "the editor's");
         fs::rename(dir_ / "editor.tmp", dir_ / "talk.wex");
       },
       "another file was put in its place while it was being read"},
      {"made read-only", [&] { ::chmod(P("talk.wex").c_str(), 0400); },
       "it changed while it was being read"},
  };
  for (const auto& c : cases) {
    dir_.Write("talk.wex", "old");
    ::chmod(P("talk.wex").c_str(), 0644);
    std::string after;
    EXPECT_EQ(ReplaceTalk([&](int fd) {
                c.change();
                after = dir_.Read("talk.wex");
                return Writes("new")(fd);
              }),
              c.want)
        << c.name;
    EXPECT_EQ(dir_.Read("talk.wex"), after) << c.name << ": the change is kept";
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"talk.wex"}) << c.name;
  }
}

// Without root, a user cannot give a file to another: the replace is given
// up rather than leave the file with a new owner.
TEST_F(ReplaceTest, OwnerThatCannotBeKeptGivesItUp) {
  WEXA_NEEDS_ROOT();
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  ASSERT_EQ(::chown(P("talk.wex").c_str(), kOtherUid + 1, kOtherGid + 1), 0);
  ASSERT_EQ(::chmod(P("talk.wex").c_str(), 0666), 0);
  const std::string said =
      test_support::AsOtherUser([&] { return ReplaceTalk(Writes("new")); });
  EXPECT_EQ(said, "cannot give the new file its owner and group (" +
                      OwnerName(kOtherUid + 1) + ", gid " +
                      std::to_string(kOtherGid + 1) +
                      "): Operation not permitted");
  EXPECT_EQ(dir_.Read("talk.wex"), "old");
  EXPECT_EQ(Stat("talk.wex").st_uid, kOtherUid + 1);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"talk.wex"});
}

// What a killed process left beside its file is removed by the next
// replace in the folder; what a live process is writing, and anything not
// named as a file beside, stays.
TEST_F(ReplaceTest, LeftoversOfProcessesNowGoneAreRemoved) {
  const std::string dead = std::to_string(DeadPid());
  const std::string own = std::to_string(::getpid());
  const std::string live = std::to_string(::getppid());
  const std::set<std::string> gone = {
      ".wexa-" + dead + "-talk.wex", ".wexa-" + dead + "-other.wex~",
      ".wexa-" + own + "-talk.wex"};
  const std::set<std::string> stay = {
      ".wexa-" + live + "-talk.wex", ".wexa--talk.wex", ".wexa-12x-talk.wex",
      "x.wexa-" + dead + "-talk.wex", ".wexa-" + dead, ".wexa-99999999999-a"};
  for (const auto& name : gone) dir_.Write(name, "half written");
  for (const auto& name : stay) dir_.Write(name, "half written");
  fs::create_directory(dir_ / (".wexa-" + dead + "-folder"));
  EXPECT_EQ(ReplaceTalk(Writes("new")), "");
  std::set<std::string> want = stay;
  want.insert("talk.wex");
  want.insert(".wexa-" + dead + "-folder");
  EXPECT_EQ(Entries(dir_.path()), want);
  EXPECT_EQ(TemporaryName("talk.wex"), ".wexa-" + own + "-talk.wex");
  EXPECT_EQ(TemporaryName(std::string(300, 'n')).size(), 255u);
}

}  // namespace
}  // namespace files
