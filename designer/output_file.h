// The designer's output file: "temp.wex", to which the record of each
// object placed is appended.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "files/io.h"
#include "files/open.h"

namespace designer {

// A file operation failed; the message names the file and the cause.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what) : std::runtime_error(what) {}
};

// Keeps the file open as `file` (found for `path`) as `path` + "~": a copy
// written beside, synced and renamed over an older copy, with the file's
// owner, group and permissions, so the design is on the disk whole under
// one of the two names whatever happens; refused when the file changed
// since it was opened. Returns the copy's path. Throws FileError, and then
// the older copy is as it was.
std::string KeepCopy(const std::string& path, const files::Target& file);

// The output file, open for writing from creation to Close. Each record
// appended goes to the disk at once (written whole, then synced), so
// whatever happens to the program later every record placed is kept whole.
class OutputFile {
 public:
  // Opens `path` for writing: a regular file (a FIFO or a device is
  // refused, never waited on), found through links only when each link has
  // its target's owner; or creates it, and syncs its folder. A design
  // already in it is first kept as `path` + "~" (written beside, synced,
  // renamed over an older copy, with the file's owner, group and
  // permissions, so the design is on the disk whole in one of the two names
  // whatever happens); then it is emptied, if it is still the design that
  // was copied. Throws FileError, and then the file is as it was (and so is
  // an older copy, unless the file changed after it was copied).
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Appends a record and syncs it. On failure the file is cut back to the
  // records before it and FileError is thrown.
  void Append(std::string_view record);
  // Closes the file. Throws FileError when the close reports a failure.
  void Close();

  const std::string& path() const { return path_; }
  // `path` + "~" when a design was kept there, else "".
  const std::string& kept() const { return kept_; }
  // Bytes of whole records written.
  off_t size() const { return size_; }

 private:
  void Keep(const files::Target& file);
  [[noreturn]] void Fail(const std::string& action, int error,
                         const std::string& extra = {});

  std::string path_;
  std::string kept_;
  files::Fd fd_;
  off_t size_ = 0;
};

}  // namespace designer
