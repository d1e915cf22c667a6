#include "designer/output_file.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "designer/objects.h"
#include "files/io.h"
#include "tests/support/temp_dir.h"
#include "tests/support/users.h"

namespace designer {
namespace {

namespace fs = std::filesystem;
using test_support::Entries;
using files::IoOverride;

// The message of the FileError that opening `path` throws, or "".
std::string OpenError(const std::string& path) {
  try {
    OutputFile file(path);
  } catch (const FileError& e) {
    return e.what();
  }
  return "";
}

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "temp.wex";
    kept_ = path_.string() + "~";
  }
  test_support::TempDir dir_;
  fs::path path_;
  std::string kept_;
};

TEST_F(OutputFileTest, EmptiesAnExistingFileAndWritesEachRecordThrough) {
  std::ofstream(path_) << "old contents";
  OutputFile file(path_.string());
  EXPECT_EQ(fs::file_size(path_), 0u);
  EXPECT_EQ(file.kept(), kept_);
  EXPECT_EQ(test_support::ReadFile(kept_), "old contents");
  file.Append(ButtonRecord(100, 50, "OK"));
  // On the disk before anything is closed.
  EXPECT_EQ(test_support::ReadFile(path_), ButtonRecord(100, 50, "OK"));
  file.Append(BoxRecord(20, 60, 300, 200, ""));
  EXPECT_EQ(file.size(), 35 + 59);
  file.Close();
  EXPECT_EQ(test_support::ReadFile(path_), ButtonRecord(100, 50, "OK") +
                              BoxRecord(20, 60, 300, 200, ""));
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"temp.wex", "temp.wex~"}));
}

// Only a regular file is written, and none is waited on: a FIFO without a
// reader would block the open for ever, a device swallow the design.
TEST_F(OutputFileTest, WhatCannotBeOpenedIsNamedWithItsCause) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/full", dir_ / "full");
  const struct {
    fs::path path;
    std::string want;
  } cases[] = {
      {dir_ / "folder", "cannot open " + (dir_ / "folder").string() +
                            " for writing: it is a folder, not a regular file"},
      {dir_ / "fifo", "cannot open " + (dir_ / "fifo").string() +
                          " for writing: it is a FIFO, not a regular file"},
      {"/dev/full", "cannot open /dev/full for writing: it is a character "
                    "device, not a regular file"},
      {dir_ / "no/temp.wex", "cannot create " + (dir_ / "no/temp.wex").string() +
                                 ": No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenError(c.path.string()), c.want);
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
}

// A write that fails part-way leaves the records before it whole.
TEST_F(OutputFileTest, RecordFailingPartWayIsCutBack) {
  OutputFile file(path_.string());
  int calls = 0;
  IoOverride io({.write = [&](int fd, const void* p, size_t n) -> ssize_t {
    if (++calls < 3) return ::write(fd, p, n);
    if (calls == 3) return ::write(fd, p, n / 2);  // a short write, then full
    errno = ENOSPC;
    return -1;
  }});
  file.Append(ButtonRecord(1, 2, "A"));
  file.Append(ButtonRecord(3, 4, "B"));
  try {
    file.Append(BoxRecord(20, 60, 300, 200, "never"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write a record to " +
                                         path_.string() +
                                         ": No space left on device");
  }
  EXPECT_EQ(test_support::ReadFile(path_), ButtonRecord(1, 2, "A") + ButtonRecord(3, 4, "B"));
  EXPECT_EQ(file.size(), off_t(ButtonRecord(1, 2, "A").size() * 2));
}

TEST_F(OutputFileTest, ShortWritesAreContinued) {
  OutputFile file(path_.string());
  IoOverride io({.write = [](int fd, const void* p, size_t n) {
    return ::write(fd, p, n > 3 ? 3 : n);
  }});
  file.Append(BoxRecord(1, 2, 3, 4, "short writes"));
  file.Close();
  EXPECT_EQ(test_support::ReadFile(path_), BoxRecord(1, 2, 3, 4, "short writes"));
}

TEST_F(OutputFileTest, RecordThatCannotBeSyncedIsCutBack) {
  OutputFile file(path_.string());
  file.Append(ButtonRecord(1, 2, "A"));
  IoOverride io({.fsync = [](int) {
    errno = EIO;
    return -1;
  }});
  try {
    file.Append(ButtonRecord(3, 4, "B"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write a record to " + path_.string() + ": Input/output error");
  }
  EXPECT_EQ(test_support::ReadFile(path_), ButtonRecord(1, 2, "A"));
}

// A new output file's entry in its folder is synced; an existing one is
// not made again.
TEST_F(OutputFileTest, ANewFileSyncsItsFolder) {
  int folder_syncs = 0;
  IoOverride io({.fsync = [&](int fd) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) ++folder_syncs;
    return ::fsync(fd);
  }});
  OutputFile(path_.string()).Close();
  EXPECT_EQ(folder_syncs, 1);
  OutputFile(path_.string()).Close();
  EXPECT_EQ(folder_syncs, 1) << "empty: nothing kept, nothing made";
}

// The copy is the design's as the design file is the user's: owner, group
// and permission bits (never setuid or setgid).
TEST_F(OutputFileTest, KeptCopyHasTheFilesOwnerGroupAndPermissions) {
  const bool root = test_support::IsRoot();
  const uid_t uid = root ? test_support::kOtherUid : ::geteuid();
  const gid_t gid = root ? test_support::kOtherGid : ::getegid();
  test_support::WriteFile(path_, "a design");
  if (root) {
    ASSERT_EQ(::chown(path_.c_str(), uid, gid), 0);
  }
  for (mode_t mode : {0640, 04755}) {
    ASSERT_EQ(::chmod(path_.c_str(), mode), 0);
    test_support::WriteFile(path_, "a design");
    OutputFile(path_.string()).Close();
    struct stat st;
    ASSERT_EQ(::stat(kept_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode & 0777) << std::oct << mode;
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_gid, gid);
    EXPECT_EQ(test_support::ReadFile(kept_), "a design");
  }
}

// Whatever step of the copy fails, the design and the older copy stay as
// they were, and nothing is left beside them.
TEST_F(OutputFileTest, ACopyThatFailsChangesNothing) {
  const struct {
    const char* name;
    files::Io io;
    std::string want;
  } cases[] = {
      {"write", {.write = [](int, const void*, size_t) -> ssize_t {
         errno = ENOSPC;
         return -1;
       }},
       "cannot write the copy: No space left on device"},
      {"sync", {.fsync = [](int) {
         errno = EIO;
         return -1;
       }},
       "cannot sync the new file: Input/output error"},
      {"rename", {.renameat = [](int, const char*, int, const char*) {
         errno = EROFS;
         return -1;
       }},
       "cannot put the new file in its place: Read-only file system"},
      {"a change meanwhile", {.write = [&, changed = false](int fd, const void* p,
                                                            size_t n) mutable {
         if (!std::exchange(changed, true)) std::ofstream(path_, std::ios::app) << "more";
         return ::write(fd, p, n);
       }},
       "it changed while it was being read"},
  };
  for (const auto& c : cases) {
    test_support::WriteFile(path_, "the design");
    test_support::WriteFile(kept_, "an older design");
    std::string error;
    {
      IoOverride io(c.io);
      error = OpenError(path_.string());
    }
    EXPECT_EQ(error, "cannot keep " + path_.string() + " as " + kept_ + ": " + c.want)
        << c.name;
    EXPECT_EQ(test_support::ReadFile(path_).substr(0, 10), "the design") << c.name;
    EXPECT_EQ(test_support::ReadFile(kept_), "an older design") << c.name;
    EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"temp.wex", "temp.wex~"}))
        << c.name;
  }
}

// An output file that cannot be written is found before the older copy is
// replaced: nothing changes.
TEST_F(OutputFileTest, AReadOnlyOutputFileChangesNothing) {
  test_support::WriteFile(path_, "the design");
  test_support::WriteFile(kept_, "an older design");
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  std::string error;
  if (test_support::IsRoot()) {
    // Root writes any file: the user it is given to cannot.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    for (const fs::path& p : {dir_.path(), path_, fs::path(kept_)})
      ASSERT_EQ(::chown(p.c_str(), test_support::kOtherUid, test_support::kOtherGid), 0);
    error = test_support::AsOtherUser([&] { return OpenError(path_.string()); });
  } else {
    error = OpenError(path_.string());
  }
  EXPECT_EQ(error, "cannot open " + path_.string() + " for writing: Permission denied");
  EXPECT_EQ(test_support::ReadFile(path_), "the design");
  EXPECT_EQ(test_support::ReadFile(kept_), "an older design");
}

// What a killed designer left beside its kept copy goes at the next start.
TEST_F(OutputFileTest, LeftoversOfAKilledCopyAreRemoved) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  const std::string left = ".wexa-" + std::to_string(pid) + "-temp.wex~";
  dir_.Write(left, "half a copy");
  OutputFile(path_.string()).Close();
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"temp.wex"});
}

}  // namespace
}  // namespace designer
