// The designer's output file: "temp.wex", to which the record of each
// object placed is appended.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace designer {

// A file operation failed; the message names the file and the cause.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

// Before the output file is emptied: a regular file at `path` with bytes
// in it is first copied to `path` + "~" (written beside it, synced, then
// renamed over an older copy, so the design is on the disk whole in one of
// the two names whatever happens). Returns the copy's path, or "" when
// there was nothing to keep. Throws FileError; `path` is then untouched.
std::string KeepCopy(const std::string& path);

// The output file, open for writing from creation to Close. Each record
// appended goes to the disk at once (written whole, then synced), so
// whatever happens to the program later every record placed is kept whole.
class OutputFile {
 public:
  // The write(2) used for records (a seam for tests).
  using WriteFunction = std::function<ssize_t(int, const void*, size_t)>;

  // Creates `path` or empties it. Throws FileError.
  explicit OutputFile(std::string path, WriteFunction write = {});
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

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
