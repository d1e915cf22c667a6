#include "files/open.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace files {
namespace {

// O_NONBLOCK: opening a FIFO or a device never waits; O_NOCTTY: a terminal
// never becomes the program's.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr size_t kMostLinks = 40;  // as the kernel follows at most

// The status of a file just opened: a regular one, whose reads and writes
// then block as a file's do.
std::string Settle(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) return ErrorText(errno);
  if (std::string why = NotRegular(st.st_mode); !why.empty()) return why;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return "";
}

// The text of a symbolic link, or "" with errno set.
std::string LinkText(const std::string& path) {
  std::vector<char> text(256);
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return "";
    if (size_t(n) < text.size()) return std::string(text.data(), size_t(n));
    text.resize(text.size() * 2);
  }
}

// A message of several pieces, made in one string.
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view part : parts) s += part;
  return s;
}

// Opens `path` into `t`, by its name in its folder, never through a link
// (made, and its folder synced, when `create`): "" or why not.
std::string OpenIn(Target& t, const std::string& path, int flags, bool create) {
  t.name = NameOf(path);
  t.folder = OpenFolderOf(path);
  if (!t.folder) return ErrorText(errno);
  if (create) flags |= O_CREAT | O_EXCL;
  const int fd = ::openat(t.folder.get(), t.name.c_str(),
                          flags | O_NOFOLLOW | kOpenFlags, 0666);
  if (fd < 0) return ErrorText(errno);
  t.fd = Fd(fd);
  if (std::string why = Settle(fd, t.st); !why.empty()) return why;
  if (!create) return "";
  t.created = true;
  if (const int e = SyncFolder(t.folder.get())) {
    ::unlinkat(t.folder.get(), t.name.c_str(), 0);
    return "cannot sync its folder: " + ErrorText(e);
  }
  return "";
}

// Finds and opens the file `path` leads to into `t`: "" or why not.
std::string Find(Target& t, const std::string& path, Access access) {
  const int flags = access == Access::kRead ? O_RDONLY : O_RDWR;
  std::string current = path;
  struct stat st;
  std::vector<std::pair<std::string, uid_t>> links;  // each passed, by owner
  for (;;) {
    if (::lstat(current.c_str(), &st) != 0) {
      const int e = errno;
      if (e == ENOENT && !links.empty())
        return Join({"it is a link to ", current, ", which does not exist"});
      if (e != ENOENT || access != Access::kWriteOrCreate) return ErrorText(e);
      t.path = path;
      std::string why = OpenIn(t, path, flags, true);
      // Made by someone else meanwhile: open what is there now.
      if (why == ErrorText(EEXIST)) return Find(t, path, Access::kWrite);
      return why;
    }
    t.existed = true;
    if (!S_ISLNK(st.st_mode)) break;
    if (links.size() == kMostLinks) return ErrorText(ELOOP);
    const std::string to = LinkText(current);
    if (to.empty()) return ErrorText(errno);
    links.emplace_back(current, st.st_uid);
    current = to[0] == '/' ? to : FolderOf(current) + to;
  }
  for (const auto& [link, owner] : links)
    if (owner != st.st_uid)
      return Join({"the link ", link, ", owned by ", OwnerName(owner),
                   ", leads to ", current, ", owned by ", OwnerName(st.st_uid),
                   ": a link is followed only to a file of its own owner"});
  if (std::string why = NotRegular(st.st_mode); !why.empty()) return why;
  t.path = current;
  if (std::string why = OpenIn(t, current, flags, false); !why.empty()) return why;
  if (t.st.st_dev != st.st_dev || t.st.st_ino != st.st_ino)
    return "it was replaced while it was being opened";
  return "";
}

}  // namespace

std::string KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

std::string OwnerName(uid_t uid) {
  const std::string number = "uid " + std::to_string(uid);
#ifndef __EMSCRIPTEN__  // one user in the browser, and no user database
  if (const passwd* pw = ::getpwuid(uid); pw && pw->pw_name && *pw->pw_name)
    return std::string(pw->pw_name) + " (" + number + ")";
#endif
  return number;
}

std::string NotRegular(mode_t mode) {
  if (S_ISREG(mode)) return "";
  return "it is " + KindOf(mode) + ", not a regular file";
}

ReadFile OpenForReading(const std::string& path) {
  ReadFile r;
  // Looked at first, so that a device is not even opened.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    r.error = ErrorText(errno);
    return r;
  }
  r.error = NotRegular(st.st_mode);
  if (!r.error.empty()) return r;
  const int fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (fd < 0) {
    r.error = ErrorText(errno);
    return r;
  }
  r.fd = Fd(fd);
  r.error = Settle(fd, r.st);
  if (!r.error.empty()) r.fd.Close();
  return r;
}

Target OpenTarget(const std::string& path, Access access) {
  Target t;
  t.error = Find(t, path, access);
  if (!t.error.empty()) t.fd.Close();
  return t;
}

std::string NotReplaceable(const struct stat& st) {
  if (st.st_mode & (S_ISUID | S_ISGID)) {
    std::string mode;
    for (int shift = 9; shift >= 0; shift -= 3)
      mode += char('0' + ((st.st_mode >> shift) & 7));
    return "it is set-user-ID or set-group-ID (mode " + mode +
           "): such a file is never rewritten";
  }
  if (st.st_nlink > 1) {
    const auto others = uintmax_t(st.st_nlink - 1);
    return "it has " + std::to_string(others) + " other hard link" +
           (others == 1 ? "" : "s") +
           ": a new file in its place would part it from them (they would "
           "keep the old contents)";
  }
  return "";
}

std::string NotWritable(const Target& target) {
  if (::faccessat(target.folder.get(), target.name.c_str(), W_OK, 0) != 0)
    return "it cannot be written (" + ErrorText(errno) + ")";
  return "";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Fd OpenFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  return Fd(::open(folder.empty() ? "." : folder.c_str(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

int SyncFolder(int folder) {
  if (Sync(folder) == 0 || errno == EINVAL) return 0;
  return errno;
}

}  // namespace files
