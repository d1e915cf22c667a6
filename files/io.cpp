/*
 * Wraps the write, sync and rename system calls behind a replaceable table, and adds a descriptor
 * owner and a full-length write loop. Write, Sync and RenameAt look the table up through InForce
 * on each call, so an IoOverride takes effect at once. Under Emscripten they bypass it, and an
 * override changes nothing.
 */
#include "files/io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace files {
namespace {

Io& InForce() {
  static Io io{
      [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
      [](int fd) { return ::fsync(fd); },
      [](int from_dir, const char* from, int to_dir, const char* to) {
        return ::renameat(from_dir, from, to_dir, to);
      }};
  return io;
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int Fd::Close() {
  if (fd_ < 0) return 0;
  // Cleared before closing, so the descriptor is never closed twice, even when close reports an
  // error.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0 ? 0 : errno;
}

#ifdef __EMSCRIPTEN__
ssize_t Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int Sync(int fd) { return ::fsync(fd); }
int RenameAt(int from_dir, const char* from, int to_dir, const char* to) {
  return ::renameat(from_dir, from, to_dir, to);
}
#else
ssize_t Write(int fd, const void* data, size_t size) {
  return InForce().write(fd, data, size);
}
int Sync(int fd) { return InForce().fsync(fd); }
int RenameAt(int from_dir, const char* from, int to_dir, const char* to) {
  return InForce().renameat(from_dir, from, to_dir, to);
}
#endif

IoOverride::IoOverride(Io io) : saved_(InForce()) {
  Io& now = InForce();
  if (io.write) now.write = std::move(io.write);
  if (io.fsync) now.fsync = std::move(io.fsync);
  if (io.renameat) now.renameat = std::move(io.renameat);
}

// Puts the whole saved table back, so nested overrides must end in reverse order.
IoOverride::~IoOverride() { InForce() = std::move(saved_); }

Written WriteAll(int fd, std::string_view data) {
  Written w;
  while (w.bytes < data.size()) {
    // Resumes after what was taken: if 4 of 10 bytes go out, the next call offers the last 6.
    const ssize_t n =
        Write(fd, data.data() + w.bytes, data.size() - w.bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, and retrying it could loop forever.
      w.error = n < 0 ? errno : ENOSPC;
      break;
    }
    w.bytes += size_t(n);
  }
  return w;
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace files
