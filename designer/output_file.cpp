/*
 * Writes the design file so that it holds whole records, and keeps an earlier design before
 * emptying it. The constructor opens the target, copies any content to the "~" name through
 * KeepCopy, and empties the original only after a second check that it is unchanged. Append then
 * writes and syncs each record, with size_ marking the end of the last whole one, the point a
 * failed write is rolled back to.
 */
#include "designer/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/replace.h"

namespace designer {

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  files::Target file = files::OpenTarget(path_, files::Access::kWriteOrCreate);
  if (!file)
    throw FileError((file.existed ? "cannot open " + path_ + " for writing: "
                                  : "cannot create " + path_ + ": ") +
                    file.error);
  // A new or empty file has nothing to keep, so kept_ stays "" and no copy is made.
  if (file.st.st_size > 0) {
    Keep(file);
  } else if (const files::Fd folder = files::OpenFolderOf(path_ + "~")) {
    files::RemoveLeftovers(folder.get());  // a copy's, killed (a copy does it too)
  }
  // Taken over last, because Keep still reads and truncates through the target's own descriptor.
  fd_ = std::move(file.fd);
}

std::string KeepCopy(const std::string& path, const files::Target& file) {
  const std::string kept = path + "~";
  auto fail = [&](const std::string& why) {
    throw FileError("cannot keep " + path + " as " + kept + ": " + why);
  };
  const files::Fd folder = files::OpenFolderOf(kept);
  if (!folder) fail(files::ErrorText(errno));
  auto copy = [&](int out) -> std::string {
    std::vector<char> chunk(65536);
    for (off_t at = 0;;) {
      // pread takes its own offset and leaves the descriptor's alone, so copying does not shift
      // where Append will write.
      const ssize_t n = ::pread(file.fd.get(), chunk.data(), chunk.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return "cannot read it: " + files::ErrorText(errno);
      if (n == 0) return "";
      const files::Written w =
          files::WriteAll(out, std::string_view(chunk.data(), size_t(n)));
      if (w.error) return "cannot write the copy: " + files::ErrorText(w.error);
      at += n;
    }
  };
  auto unchanged = [&] {
    return files::Unchanged(file.fd.get(), file.folder.get(), file.name, file.st);
  };
  if (std::string why = files::Replace(folder.get(), files::NameOf(kept),
                                       file.st, copy, unchanged);
      !why.empty())
    fail(why);
  return kept;
}

void OutputFile::Keep(const files::Target& file) {
  kept_ = KeepCopy(path_, file);
  // Emptied only while it is still the design that was kept.
  if (std::string why = files::Unchanged(file.fd.get(), file.folder.get(),
                                         file.name, file.st);
      !why.empty())
    throw FileError(path_ + " changed while it was kept as " + kept_ + " (" +
                    why + "): it is left as it is");
  if (::ftruncate(file.fd.get(), 0) != 0) Fail("cannot empty", errno);
}

void OutputFile::Fail(const std::string& action, int error,
                      const std::string& extra) {
  throw FileError(action + " " + path_ + ": " + std::strerror(error) + extra);
}

void OutputFile::Append(std::string_view record) {
  // After Close the descriptor is gone, so a late record is reported as EBADF.
  if (!fd_) Fail("cannot write to", EBADF);
  const files::Written w = files::WriteAll(fd_.get(), record);
  int error = w.error;
  // A file system that cannot sync (EINVAL) has taken the bytes as far as
  // it can.
  if (!error && files::Sync(fd_.get()) != 0 && errno != EINVAL)
    error = errno;
  if (!error) {
    // Counted only once written and synced, so size_ never includes a partial record.
    size_ += off_t(w.bytes);
    return;
  }
  // Cut the partial record off, so the file holds whole records only.
  std::string extra;
  // A failed cut matters only if bytes were written. The lseek is needed because ftruncate leaves
  // the offset: with size_ 120 and 30 bytes written it stays at 150, and the next record would
  // follow a 30-byte gap of zeros.
  if (::ftruncate(fd_.get(), size_) != 0 && w.bytes > 0)
    extra = " (the incomplete record could not be removed: " +
            std::string(std::strerror(errno)) + ")";
  ::lseek(fd_.get(), size_, SEEK_SET);
  Fail("cannot write a record to", error, extra);
}

void OutputFile::Close() {
  if (const int e = fd_.Close()) Fail("cannot close", e);
}

}  // namespace designer
