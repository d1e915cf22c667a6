#include "designer/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace designer {

std::string KeepCopy(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    return "";
  const std::string kept = path + "~";
  auto fail = [&](const std::string& what, int error) -> std::string {
    throw FileError("cannot keep " + path + " as " + kept + ": " + what +
                    std::strerror(error));
  };
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail("", errno);
  std::string temp = kept + ".XXXXXX";
  int out = ::mkstemp(temp.data());
  if (out < 0) {
    int e = errno;
    ::close(in);
    fail("", e);
  }
  int error = 0;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && !error;) {
      ssize_t w = ::write(out, chunk + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? errno : ENOSPC;
      else done += w;
    }
    if (error) break;
  }
  ::close(in);
  if (!error && ::fchmod(out, st.st_mode & 0777) != 0) error = errno;
  if (!error && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && !error) error = errno;
  if (!error && ::rename(temp.c_str(), kept.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    fail("", error);
  }
  const size_t slash = kept.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : kept.substr(0, slash + 1);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return kept;
}

OutputFile::OutputFile(std::string path, WriteFunction write)
    : path_(std::move(path)), write_(std::move(write)) {
  if (!write_) write_ = [](int fd, const void* p, size_t n) {
    return ::write(fd, p, n);
  };
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail("cannot create", errno);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Fail(const std::string& action, int error,
                      const std::string& extra) {
  throw FileError(action + " " + path_ + ": " + std::strerror(error) + extra);
}

void OutputFile::Append(std::string_view record) {
  if (fd_ < 0) Fail("cannot write to", EBADF);
  size_t done = 0;
  int error = 0;
  while (done < record.size()) {
    ssize_t n = write_(fd_, record.data() + done, record.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += size_t(n);
  }
  // A special file that cannot be synced (a pipe, a terminal) has taken
  // the bytes as far as it can.
  if (!error && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
    error = errno;
  if (!error) {
    size_ += off_t(done);
    return;
  }
  // Cut the partial record off, so the file holds whole records only.
  std::string extra;
  if (::ftruncate(fd_, size_) != 0 && done > 0)
    extra = " (the incomplete record could not be removed: " +
            std::string(std::strerror(errno)) + ")";
  ::lseek(fd_, size_, SEEK_SET);
  Fail("cannot write a record to", error, extra);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("cannot close", errno);
}

}  // namespace designer
