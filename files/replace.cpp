#include "files/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "files/io.h"
#include "files/open.h"

namespace files {
namespace {

const std::string kPrefix = ".wexa-";
constexpr size_t kLongestName = 255;  // NAME_MAX of the file systems in use
// The permission bits a new file keeps: never set-user-ID or set-group-ID.
constexpr mode_t kKeptMode = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;

// The process id in a file beside's name, or 0 for any other name.
pid_t PidIn(const std::string& name) {
  if (name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  long long pid = 0;
  size_t i = kPrefix.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    pid = pid * 10 + (name[i] - '0');
    if (pid > INT_MAX) return 0;
  }
  if (i == kPrefix.size() || i >= name.size() || name[i] != '-') return 0;
  return pid_t(pid);
}

bool Gone(pid_t pid) {
  // A file beside with this process's own id is from an earlier process
  // that had it: a process makes one at a time and removes it.
  if (pid == ::getpid()) return true;
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

std::string TemporaryName(const std::string& name) {
  std::string temp = kPrefix + std::to_string(::getpid()) + "-" + name;
  if (temp.size() > kLongestName) temp.resize(kLongestName);
  return temp;
}

void RemoveLeftovers(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t pid = PidIn(name);
    struct stat st;
    if (pid > 0 && Gone(pid) &&
        ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode))
      ::unlinkat(folder, name.c_str(), 0);
  }
  ::closedir(dir);
}

namespace {

// "WHAT: the system's text for ERROR".
std::string Cannot(const char* what, int error) {
  std::string s = what;
  s += ": ";
  s += ErrorText(error);
  return s;
}

// The steps of Replace after the file beside is made: "" or why not.
std::string Finish(int fd, int folder, const std::string& temp,
                 const std::string& name, const struct stat& model,
                   const files::Fill& fill, const Recheck& recheck) {
  struct stat made;
  if (::fstat(fd, &made) != 0) return ErrorText(errno);
  if ((made.st_uid != model.st_uid || made.st_gid != model.st_gid) &&
      ::fchown(fd, model.st_uid, model.st_gid) != 0) {
    const int e = errno;
    std::string why = "cannot give the new file its owner and group (";
    why += OwnerName(model.st_uid);
    why += ", gid ";
    why += std::to_string(model.st_gid);
    why += ")";
    return Cannot(why.c_str(), e);
  }
  if (std::string why = fill(fd); !why.empty()) return why;
  if (::fchmod(fd, model.st_mode & kKeptMode) != 0)
    return Cannot("cannot give the new file its permissions", errno);
  if (Sync(fd) != 0) return Cannot("cannot sync the new file", errno);
  if (recheck)
    if (std::string why = recheck(); !why.empty()) return why;
  if (RenameAt(folder, temp.c_str(), folder, name.c_str()) != 0)
    return Cannot("cannot put the new file in its place", errno);
  return "";
}

}  // namespace

std::string Replace(int folder, const std::string& name,
                    const struct stat& model, const files::Fill& fill,
                    const Recheck& recheck) {
  RemoveLeftovers(folder);
  const std::string temp = TemporaryName(name);
  Fd fd(::openat(folder, temp.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return Cannot("cannot create a file beside it", errno);
  // Closed before the rename: a close can report a failed write.
  std::string why = Finish(fd.get(), folder, temp, name, model, fill, [&] {
    if (const int e = fd.Close()) return Cannot("cannot close the new file", e);
    return recheck ? recheck() : std::string();
  });
  if (!why.empty()) {
    fd.Close();
    ::unlinkat(folder, temp.c_str(), 0);
    return why;
  }
  if (const int e = SyncFolder(folder))
    return Cannot("it is replaced, but its folder cannot be synced", e);
  return "";
}

std::string Unchanged(int fd, int folder, const std::string& name,
                      const struct stat& as_read) {
  struct stat named, now;
  if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
      named.st_dev != as_read.st_dev || named.st_ino != as_read.st_ino)
    return "another file was put in its place while it was being read";
  if (::fstat(fd, &now) != 0) return ErrorText(errno);
  if (now.st_size != as_read.st_size || !SameTime(now.st_mtim, as_read.st_mtim) ||
      !SameTime(now.st_ctim, as_read.st_ctim))
    return "it changed while it was being read";
  return "";
}

}  // namespace files
