#include "designer/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace designer {

std::string TextLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return line;
}

std::string IntegerLine(int16_t value) {
  int32_t v = value;
  std::string line(1, v < 0 ? '-' : ' ');
  line += std::to_string(v < 0 ? -v : v);
  line += " \r\n";
  return line;
}

CaptionForm FormOfCaption(std::string_view caption) {
  const bool needs_quotes =
      caption.find(',') != std::string_view::npos ||
      (!caption.empty() && (caption.front() == ' ' || caption.back() == ' '));
  const bool has_quote = caption.find('"') != std::string_view::npos;
  if (!caption.empty() && caption.front() == '"') return CaptionForm::kRefused;
  if (has_quote && needs_quotes) return CaptionForm::kRefused;
  return needs_quotes ? CaptionForm::kQuoted : CaptionForm::kPlain;
}

std::string CaptionLine(std::string_view caption) {
  switch (FormOfCaption(caption)) {
    case CaptionForm::kPlain:
      return TextLine(caption);
    case CaptionForm::kQuoted:
      return TextLine("\"" + std::string(caption) + "\"");
    case CaptionForm::kRefused:
      break;
  }
  throw std::invalid_argument("caption cannot be written: " +
                              std::string(caption));
}

std::string ButtonRecord(int16_t x, int16_t y, std::string_view caption) {
  return TextLine("BUTTON") + IntegerLine(x) + IntegerLine(y) +
         IntegerLine(0) + CaptionLine(caption) + IntegerLine(7);
}

std::string BoxRecord(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      std::string_view caption) {
  return TextLine("BOX") + IntegerLine(7) + IntegerLine(x1) +
         IntegerLine(y1) + IntegerLine(x2) + IntegerLine(y2) +
         CaptionLine(caption) + IntegerLine(15) + IntegerLine(0) +
         IntegerLine(0) + IntegerLine(1);
}

ScriptFile::ScriptFile(std::string path, WriteFunction write)
    : path_(std::move(path)), write_(std::move(write)) {
  if (!write_) write_ = [](int fd, const void* p, size_t n) {
    return ::write(fd, p, n);
  };
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail("cannot create", errno);
}

ScriptFile::~ScriptFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ScriptFile::Fail(const std::string& action, int error,
                      const std::string& extra) {
  throw FileError(action + " " + path_ + ": " + std::strerror(error) + extra);
}

void ScriptFile::Append(std::string_view record) {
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

void ScriptFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail("cannot close", errno);
}

}  // namespace designer
