/*
 * Finds LFs that lack a CR and rewrites the file with CR LF in their place. LineEndFix converts a
 * stream piece by piece, remembering between pieces whether the last byte was a CR and whether
 * Ctrl-Z has been met. FixLineEnds uses it twice over fixed-size chunks: a scan that only counts,
 * then, if anything needs turning, a conversion written to a new file that replaces the old one.
 */
#include "interpreter/line_ends.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "files/io.h"
#include "files/open.h"
#include "files/replace.h"
#include "script/lines.h"

namespace interpreter {
namespace {

constexpr size_t kChunk = size_t(1) << 20;

// Reads `fd` to its end a chunk at a time into `each`, which returns false
// to stop early. "" or why the reading failed.
std::string ReadChunks(int fd, std::vector<char>& buffer,
                       const std::function<bool(std::string_view)>& each) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // A signal interrupted the call before any byte was read, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "cannot read it: " + files::ErrorText(errno);
    // Stopping early gives "" just as the end of the file does; a callback that stops for an error
    // must keep that error itself.
    if (n == 0 || !each(std::string_view(buffer.data(), size_t(n)))) return "";
  }
}

}  // namespace

// Pieces must come in file order, with one object for each pass, because the state carries over.
// Returns the count for this piece alone.
int64_t LineEndFix::Convert(std::string_view piece, std::string* out) {
  int64_t turned = 0;
  size_t i = 0;
  if (!ended_) {
    const char* data = piece.data();
    const void* z = std::memchr(data, script::kEndOfScript, piece.size());
    const size_t end = z ? size_t(static_cast<const char*>(z) - data) : piece.size();
    while (i < end) {
      const void* lf = std::memchr(data + i, '\n', end - i);
      const size_t at = lf ? size_t(static_cast<const char*>(lf) - data) : end;
      if (out) out->append(data + i, at - i);
      if (at == end) break;
      // At the start of a piece the byte before is known only from after_cr_. Without it, a CR LF
      // split between two chunks would gain a second CR.
      if (script::LoneLf(at > 0 ? data[at - 1] : (after_cr_ ? '\r' : '\0'), '\n')) {
        ++turned;
        if (out) out->push_back('\r');
      }
      if (out) out->push_back('\n');
      i = at + 1;
    }
    // An empty piece leaves the flag as it was.
    if (end > 0) after_cr_ = data[end - 1] == '\r';
    ended_ = z != nullptr;
    i = end;
  }
  // Copies Ctrl-Z and all that follows unchanged; once it has been met, this is the whole of every
  // later piece.
  if (out) out->append(piece.data() + i, piece.size() - i);
  return turned;
}

FixResult FixLineEnds(const std::string& path) {
  FixResult result;
  std::vector<char> buffer(kChunk);
  {
    // Only as far as the first LF alone: most files need nothing.
    files::ReadFile file = files::OpenForReading(path);
    if (!file) return result;
    LineEndFix scan;
    bool needed = false;
    // The callback stops the scan at the first piece with a lone LF. A read error and a file that
    // needs nothing both return here, before anything is opened for replacement.
    if (!ReadChunks(file.fd.get(), buffer, [&](std::string_view piece) {
          needed = scan.Convert(piece, nullptr) > 0;
          return !needed;
        }).empty() ||
        !needed)
      return result;
  }

  files::Target target = files::OpenTarget(path, files::Access::kRead);
  if (!target) {
    result.error = target.error;
    return result;
  }
  if (std::string why = files::NotReplaceable(target.st); !why.empty()) {
    result.error = why;
    return result;
  }
  if (std::string why = files::NotWritable(target); !why.empty()) {
    result.error = why;
    return result;
  }
  // A new object, since the scan's state belongs to the place where it stopped; this pass reads
  // the newly opened file from its start.
  LineEndFix fix;
  std::string converted;
  // Room for the worst case, a chunk of nothing but LFs, where each byte becomes two.
  converted.reserve(2 * kChunk);
  int64_t turned = 0;
  auto fill = [&](int fd) {
    std::string write_error;
    std::string read_error =
        ReadChunks(target.fd.get(), buffer, [&](std::string_view piece) {
          converted.clear();
          turned += fix.Convert(piece, &converted);
          // A failed write ends the reading, which then reports no error of its own, so `fill`
          // returns the write error instead.
          const files::Written w = files::WriteAll(fd, converted);
          if (w.error)
            write_error = "cannot write the new file: " + files::ErrorText(w.error);
          return w.error == 0;
        });
    return read_error.empty() ? write_error : read_error;
  };
  // Compares the file with the state taken when it was opened, so that an edit made meanwhile is
  // not overwritten by a conversion of the older text.
  auto unchanged = [&] {
    std::string why = files::Unchanged(target.fd.get(), target.folder.get(),
                                       target.name, target.st);
    return why.empty() ? why : why + ": it is left as it is (fix it again)";
  };
  result.error = files::Replace(target.folder.get(), target.name, target.st,
                                fill, unchanged);
  // The count is given only when the replacement succeeded; after an error nothing is reported as
  // fixed.
  if (result.error.empty()) result.fixed = turned;
  return result;
}

}  // namespace interpreter
