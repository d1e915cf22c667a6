#include "designer/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "designer/objects.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"

namespace designer {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override { path_ = dir_ / "temp.wex"; }
  test_support::TempDir dir_;
  fs::path path_;
};

TEST_F(OutputFileTest, EmptiesAnExistingFileAndWritesEachRecordThrough) {
  std::ofstream(path_) << "old contents";
  OutputFile file(path_.string());
  EXPECT_EQ(fs::file_size(path_), 0u);
  file.Append(ButtonRecord(100, 50, "OK"));
  // On the disk before anything is closed.
  EXPECT_EQ(test_support::ReadFile(path_), ButtonRecord(100, 50, "OK"));
  file.Append(BoxRecord(20, 60, 300, 200, ""));
  EXPECT_EQ(file.size(), 35 + 59);
  file.Close();
  EXPECT_EQ(test_support::ReadFile(path_), ButtonRecord(100, 50, "OK") +
                              BoxRecord(20, 60, 300, 200, ""));
}

TEST_F(OutputFileTest, CannotCreateNamesTheFileAndCause) {
  fs::create_directory(path_);
  try {
    OutputFile file(path_.string());
    ADD_FAILURE() << "created";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create " + path_.string() + ": Is a directory");
  }
}

// A write that fails part-way leaves the records before it whole.
TEST_F(OutputFileTest, RecordFailingPartWayIsCutBack) {
  int calls = 0;
  OutputFile file(path_.string(), [&](int fd, const void* p, size_t n) {
    if (++calls < 3) return ::write(fd, p, n);
    if (calls == 3) return ::write(fd, p, n / 2);  // a short write, then full
    errno = ENOSPC;
    return ssize_t(-1);
  });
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
  OutputFile file(path_.string(), [](int fd, const void* p, size_t n) {
    return ::write(fd, p, n > 3 ? 3 : n);
  });
  file.Append(BoxRecord(1, 2, 3, 4, "short writes"));
  file.Close();
  EXPECT_EQ(test_support::ReadFile(path_), BoxRecord(1, 2, 3, 4, "short writes"));
}

TEST_F(OutputFileTest, FullDiskIsReported) {
  if (!fs::exists("/dev/full")) WEXA_SKIP("no /dev/full");
  fs::create_symlink("/dev/full", path_);
  OutputFile file(path_.string());
  try {
    file.Append(ButtonRecord(100, 50, "OK"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("No space left on device"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace designer
