#include "designer/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace designer {
namespace {

namespace fs = std::filesystem;

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Records, IntegerLines) {
  struct Case {
    int16_t value;
    const char* bytes;
  };
  for (Case c : {Case{0, " 0 \r\n"}, Case{7, " 7 \r\n"}, Case{100, " 100 \r\n"},
                 Case{639, " 639 \r\n"}, Case{32767, " 32767 \r\n"},
                 Case{-5, "-5 \r\n"}, Case{-32768, "-32768 \r\n"}})
    EXPECT_EQ(IntegerLine(c.value), c.bytes) << c.value;
  EXPECT_EQ(Hex(IntegerLine(7)), "20 37 20 0D 0A");
}

TEST(Records, ButtonRecordIsThe35ByteExample) {
  std::string r = ButtonRecord(100, 50, "OK");
  EXPECT_EQ(r.size(), 35u);
  EXPECT_EQ(Hex(r),
            "42 55 54 54 4F 4E 0D 0A 20 31 30 30 20 0D 0A 20 35 30 20 0D 0A "
            "20 30 20 0D 0A 4F 4B 0D 0A 20 37 20 0D 0A");
}

TEST(Records, BoxRecordIsThe59ByteExample) {
  std::string r = BoxRecord(20, 60, 300, 200, "");
  EXPECT_EQ(r.size(), 59u);
  EXPECT_EQ(r,
            "BOX\r\n 7 \r\n 20 \r\n 60 \r\n 300 \r\n 200 \r\n\r\n 15 \r\n"
            " 0 \r\n 0 \r\n 1 \r\n");
}

// The caption lines: unchanged unless the reader would misread them.
TEST(Records, CaptionQuotingRule) {
  struct Case {
    const char* caption;
    const char* line;  // nullptr: refused
  };
  const Case cases[] = {
      {"OK", "OK\r\n"},
      {"", "\r\n"},
      {"My window", "My window\r\n"},
      {"a\"b", "a\"b\r\n"},        // a quote inside needs no quotes
      {"ends with \"", "ends with \"\r\n"},
      {"'note", "'note\r\n"},
      {"undob", "undob\r\n"},
      {"Hello, world", "\"Hello, world\"\r\n"},
      {",", "\",\"\r\n"},
      {" lead", "\" lead\"\r\n"},
      {"trail ", "\"trail \"\r\n"},
      {" ", "\" \"\r\n"},
      {" undob", "\" undob\"\r\n"},
      {"\"quoted\"", nullptr},     // begins with a double quote
      {"\"", nullptr},
      {"a\"b,c", nullptr},         // a quote and a comma
      {" a\"b", nullptr},          // a quote and a leading blank
      {"a\"b ", nullptr},          // a quote and a trailing blank
  };
  for (const Case& c : cases) {
    if (c.line) {
      EXPECT_NE(FormOfCaption(c.caption), CaptionForm::kRefused) << c.caption;
      EXPECT_EQ(CaptionLine(c.caption), c.line) << c.caption;
    } else {
      EXPECT_EQ(FormOfCaption(c.caption), CaptionForm::kRefused) << c.caption;
      EXPECT_THROW(CaptionLine(c.caption), std::invalid_argument) << c.caption;
    }
  }
  EXPECT_EQ(ButtonRecord(5, 6, "a, b"),
            "BUTTON\r\n 5 \r\n 6 \r\n 0 \r\n\"a, b\"\r\n 7 \r\n");
}

class ScriptFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wexavis-file-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "temp.wex";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, path_;
};

TEST_F(ScriptFileTest, EmptiesAnExistingFileAndWritesEachRecordThrough) {
  std::ofstream(path_) << "old contents";
  ScriptFile file(path_.string());
  EXPECT_EQ(fs::file_size(path_), 0u);
  file.Append(ButtonRecord(100, 50, "OK"));
  // On the disk before anything is closed.
  EXPECT_EQ(Slurp(path_), ButtonRecord(100, 50, "OK"));
  file.Append(BoxRecord(20, 60, 300, 200, ""));
  EXPECT_EQ(file.size(), 35 + 59);
  file.Close();
  EXPECT_EQ(Slurp(path_), ButtonRecord(100, 50, "OK") +
                              BoxRecord(20, 60, 300, 200, ""));
}

TEST_F(ScriptFileTest, CannotCreateNamesTheFileAndCause) {
  fs::create_directory(path_);
  try {
    ScriptFile file(path_.string());
    ADD_FAILURE() << "created";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create " + path_.string() + ": Is a directory");
  }
}

// A write that fails part-way leaves the records before it whole.
TEST_F(ScriptFileTest, RecordFailingPartWayIsCutBack) {
  int calls = 0;
  ScriptFile file(path_.string(), [&](int fd, const void* p, size_t n) {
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
  EXPECT_EQ(Slurp(path_), ButtonRecord(1, 2, "A") + ButtonRecord(3, 4, "B"));
  EXPECT_EQ(file.size(), off_t(ButtonRecord(1, 2, "A").size() * 2));
}

TEST_F(ScriptFileTest, ShortWritesAreContinued) {
  ScriptFile file(path_.string(), [](int fd, const void* p, size_t n) {
    return ::write(fd, p, n > 3 ? 3 : n);
  });
  file.Append(BoxRecord(1, 2, 3, 4, "short writes"));
  file.Close();
  EXPECT_EQ(Slurp(path_), BoxRecord(1, 2, 3, 4, "short writes"));
}

TEST_F(ScriptFileTest, FullDiskIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", path_);
  ScriptFile file(path_.string());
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
