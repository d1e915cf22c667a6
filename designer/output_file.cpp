#include "designer/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace designer {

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
