// The calls through which files are written, synced and renamed, and an
// open descriptor that closes itself. Tests put stand-ins in force to make
// each call fail; otherwise they are the system's own.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace files {

// An open file descriptor, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes it now; the close's errno, or 0.
  int Close();
  // Gives the descriptor up, open, to the caller.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

struct Io {
  std::function<ssize_t(int fd, const void* data, size_t size)> write = {};
  std::function<int(int fd)> fsync = {};
  std::function<int(int from_dir, const char* from, int to_dir, const char* to)>
      renameat = {};
};

// The calls in force, as the code makes them. (The browser build makes the
// system's own directly: an indirect call costs it much in size there.)
ssize_t Write(int fd, const void* data, size_t size);
int Sync(int fd);
int RenameAt(int from_dir, const char* from, int to_dir, const char* to);

// Puts the calls of `io` that are set in force for as long as it lives
// (the others stay as they were).
class IoOverride {
 public:
  explicit IoOverride(Io io);
  ~IoOverride();
  IoOverride(const IoOverride&) = delete;
  IoOverride& operator=(const IoOverride&) = delete;

 private:
  Io saved_;
};

// Writes all of `data` at the file's offset, going on after short writes
// and interruptions. The bytes written, and the error that stopped it (0:
// all of them; ENOSPC for a write that took nothing).
struct Written {
  size_t bytes = 0;
  int error = 0;
};
Written WriteAll(int fd, std::string_view data);

// The system's text for an errno value ("No space left on device").
std::string ErrorText(int error);

}  // namespace files
