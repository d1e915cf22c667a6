// The file the editor opens and replaces after every change: found by the
// player's name rule, read whole, and replaced durably each time (written
// beside, synced, renamed over it, the folder synced), so a kill at any
// moment leaves the file as it was before the change or after it.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "designer/output_file.h"
#include "files/io.h"
#include "files/open.h"

namespace designer {

class EditFile {
 public:
  // The script the player opens for `given` (".wex" added to a name
  // without a dot, matched without regard to case), or a new empty one by
  // that name when there is none. Regular files only, found through a link
  // only when the link has the file's owner; the file and its folder must
  // be writable and the file replaceable (no other hard links, not setuid
  // or setgid). Throws FileError, and then nothing is changed.
  explicit EditFile(const std::string& given);
  EditFile(const EditFile&) = delete;
  EditFile& operator=(const EditFile&) = delete;

  // The path opened (a new file: the path made).
  const std::string& path() const { return path_; }
  // Its bytes as opened.
  const std::string& opened() const { return opened_; }
  bool created() const { return created_; }

  // Makes `bytes` the file's contents, unless it holds them already. The
  // first replace of a run keeps the file as opened as path~ (when it held
  // anything). Refused when the file changed since this run read or wrote
  // it. Throws FileError; then the file holds what it held.
  void Save(std::string_view bytes);

  // path~ once the opened file was kept there, else "".
  const std::string& kept() const { return kept_; }
  // How many replaces were made.
  int saves() const { return saves_; }

 private:
  std::string path_;
  files::Target target_;   // the file as opened: its folder, name and stat
  files::Fd current_;      // the file as last read or written
  struct stat current_st_ {};
  std::string opened_;
  std::string written_;    // what the file holds now
  std::string kept_;
  bool created_ = false;
  int saves_ = 0;
};

}  // namespace designer
