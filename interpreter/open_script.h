// Opening the script file. DOS matches names without regard to case; on a
// file system that tells case apart, each component of the (upper-cased)
// name is matched against the directory's entries, an exact match first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "script/item_reader.h"

namespace interpreter {

// The player's name rule. Leading blanks (code 32) skipped, a-z turned into
// A-Z; trailing blanks stay.
std::string NormalizeTail(std::string_view tail);

// The name handed to the file system: ".wex" appended when its file name,
// the part after the last "/", has no "." (a name ending in "/" is a folder
// and gets none).
std::string ScriptName(std::string_view normalized_tail);

// The path of the regular file that `name` stands for, or nullopt.
std::optional<std::string> FindScriptFile(const std::string& name);
// The path of the folder that `name` stands for, matched the same way.
std::optional<std::string> FindScriptFolder(const std::string& name);

// A file read sequentially with read(2).
class FileSource : public script::ByteSource {
 public:
  // nullptr when `path` cannot be opened or is not a regular file (a FIFO
  // or a device is refused, never waited on); then `error`, when given,
  // says why.
  static std::unique_ptr<FileSource> Open(const std::string& path,
                                          std::string* error = nullptr);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int64_t size() const { return size_; }
  size_t Read(char* buffer, size_t size) override;

 private:
  FileSource(int fd, int64_t size) : fd_(fd), size_(size) {}
  int fd_;
  int64_t size_;
};

}  // namespace interpreter
