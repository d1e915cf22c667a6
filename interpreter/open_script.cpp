/*
 * Turns a name as typed into the path of an existing file or folder, and reads that file's bytes.
 * A name passes through NormalizeTail and ScriptName, then FindScriptFile walks it component by
 * component against the directories. FileSource::Open takes the resulting path and owns the
 * descriptor until it is destroyed. Nothing is remembered between lookups, so each one sees the
 * file system as it is then.
 */
#include "interpreter/open_script.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "files/open.h"
#include "text/ascii.h"

namespace interpreter {
namespace {

// stat follows symbolic links, so a link to a regular file counts as one; a path that cannot be
// examined is of neither kind.
bool IsKind(const std::string& path, bool directory) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

std::string Join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// Entries of `dir` equal to `name` without regard to case, sorted so the
// choice among several is always the same.
std::vector<std::string> CaseMatches(const std::string& dir,
                                     const std::string& name) {
  std::vector<std::string> found;
  // An empty `dir` is the start of a relative name, and opendir needs "." for it.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    // The exact spelling is left out because Find has tried it already.
    if (entry != name && text::AsciiSameFold(entry, name))
      found.push_back(entry);
  }
  ::closedir(d);
  // Byte order puts capitals first: "TOUR.WEX" comes before "Tour.wex".
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::string NormalizeTail(std::string_view tail) {
  size_t start = tail.find_first_not_of(' ');
  return text::AsciiUpper(start == std::string_view::npos ? std::string_view()
                                                         : tail.substr(start));
}

std::string ScriptName(std::string_view normalized_tail) {
  std::string name(normalized_tail);
  size_t slash = name.rfind('/');
  std::string_view file_name = std::string_view(name).substr(
      slash == std::string::npos ? 0 : slash + 1);
  // Only the last component counts: "SHOWS.D/TOUR" gets ".wex", "TOUR." does not. The view points
  // into `name`, so it must not be used after the append.
  if (!file_name.empty() && file_name.find('.') == std::string_view::npos)
    name += ".wex";
  return name;
}

namespace {

// The path `name` stands for, its last component a folder or a regular file.
std::optional<std::string> Find(const std::string& name, bool folder) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    // Empty components are dropped: "A//B" gives "A" and "B".
    if (slash > start) parts.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  if (parts.empty()) return std::nullopt;
  std::string path = name[0] == '/' ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    const std::string& part = parts[i];
    std::string exact = Join(path, part);
    // Every component but the last must be a folder. "." and ".." pass unexamined, which is why
    // the whole path is tested again at the end.
    if (IsKind(exact, !last || folder) || part == "." || part == "..") {
      path = exact;
      continue;
    }
    bool matched = false;
    // The first entry of the right kind is taken for good, with no return to a later one.
    // "SHOWS/TOUR.wex" becomes "shows", then "shows/tour.wex", when those are the entries there.
    for (const std::string& entry : CaseMatches(path, part)) {
      std::string candidate = Join(path, entry);
      if (IsKind(candidate, !last || folder)) {
        path = candidate;
        matched = true;
        break;
      }
    }
    if (!matched) return std::nullopt;
  }
  if (!IsKind(path, folder)) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::string> FindScriptFile(const std::string& name) {
  return Find(name, false);
}

std::optional<std::string> FindScriptFolder(const std::string& name) {
  return Find(name, true);
}

std::unique_ptr<FileSource> FileSource::Open(const std::string& path,
                                             std::string* error) {
  files::ReadFile file = files::OpenForReading(path);
  if (!file) {
    if (error) *error = file.error;
    return nullptr;
  }
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(file.fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  const int64_t size = int64_t(file.st.st_size);
  // Release hands the descriptor to the new object, whose destructor closes it.
  return std::unique_ptr<FileSource>(new FileSource(file.fd.Release(), size));
}

FileSource::~FileSource() { ::close(fd_); }

// May return fewer bytes than asked; 0 means the end of the file. A read interrupted by a signal
// is tried again, and other errors are thrown for RunWexapro to report.
size_t FileSource::Read(char* buffer, size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return size_t(n);
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "read");
  }
}

}  // namespace interpreter
