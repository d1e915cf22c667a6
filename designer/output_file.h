// The designer's output: "temp.wex", the records of the objects placed, and
// the form in which a caption is written so that it reads back as typed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace designer {

// A line of text: the characters as they are, then CR LF.
std::string TextLine(std::string_view text);
// A line holding an integer: a sign character (blank or "-"), the digits,
// one blank, CR LF. 7 gives 20 37 20 0D 0A.
std::string IntegerLine(int16_t value);

// How a caption goes into the file. An unquoted item loses its outer
// blanks and ends at a comma, so such a caption is written in double
// quotes; a quoted item ends at the next double quote and an unquoted one
// beginning with a double quote is read as quoted, so a caption beginning
// with one, or holding one and needing quotes, has no form that reads back.
enum class CaptionForm { kPlain, kQuoted, kRefused };
CaptionForm FormOfCaption(std::string_view caption);
// The caption's line in a record. Throws std::invalid_argument for a
// caption of form kRefused.
std::string CaptionLine(std::string_view caption);

// BUTTON x y 0 caption 7: six lines.
std::string ButtonRecord(int16_t x, int16_t y, std::string_view caption);
// BOX 7 x1 y1 x2 y2 caption 15 0 0 1: eleven lines.
std::string BoxRecord(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      std::string_view caption);

// A file operation failed; the message names the file and the cause.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

// The output file, open for writing from creation to Close. Each record
// appended goes to the disk at once (written whole, then synced), so
// whatever happens to the program later every record placed is kept whole.
class ScriptFile {
 public:
  // The write(2) used for records (a seam for tests).
  using WriteFunction = std::function<ssize_t(int, const void*, size_t)>;

  // Creates `path` or empties it. Throws FileError.
  explicit ScriptFile(std::string path, WriteFunction write = {});
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // Appends a record and syncs it. On failure the file is cut back to the
  // records before it and FileError is thrown.
  void Append(std::string_view record);
  // Closes the file. Throws FileError when the close reports a failure.
  void Close();

  const std::string& path() const { return path_; }
  // Bytes of whole records written.
  off_t size() const { return size_; }

 private:
  [[noreturn]] void Fail(const std::string& action, int error,
                         const std::string& extra = {});

  std::string path_;
  WriteFunction write_;
  int fd_ = -1;
  off_t size_ = 0;
};

}  // namespace designer
