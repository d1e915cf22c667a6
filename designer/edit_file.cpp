/*
 * Opens or creates one script and rewrites it whole when its bytes change. The constructor
 * resolves the name, checks up front that the file and its folder permit replacing, and records
 * the bytes and stat as a baseline. Save compares the new bytes with written_, checks the file on
 * disk against current_st_ and hands the writing to files::Replace. It then reopens the result,
 * whose descriptor and stat become the baseline of the next Save.
 */
#include "designer/edit_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "files/replace.h"
#include "interpreter/open_script.h"

namespace designer {
namespace {

// The whole file open as `fd`, or why not.
std::string ReadAll(int fd, std::string& out) {
  char chunk[65536];
  // Reads by explicit offset, so the descriptor's own position is neither used nor moved.
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return files::ErrorText(errno);
    if (n == 0) return "";
    out.append(chunk, size_t(n));
    at += n;
  }
}

}  // namespace

EditFile::EditFile(const std::string& given) {
  const std::optional<std::string> found = interpreter::FindScriptFile(
      interpreter::ScriptName(interpreter::NormalizeTail(given)));
  path_ = found.value_or(interpreter::ScriptName(given));
  if (!found) {
    const files::Target made =
        files::OpenTarget(path_, files::Access::kWriteOrCreate);
    if (!made)
      throw FileError((made.existed ? "cannot open " : "cannot create ") +
                      path_ + ": " + made.error);
    created_ = made.created;
  }
  target_ = files::OpenTarget(path_, files::Access::kRead);
  if (!target_) throw FileError("cannot open " + path_ + ": " + target_.error);
  auto refuse = [&](const std::string& why) {
    throw FileError("cannot edit " + path_ + ": " + why);
  };
  if (std::string why = files::NotReplaceable(target_.st); !why.empty())
    refuse(why);
  // Every save makes a new file beside it: the file must be one its owner
  // lets be changed, and the folder must take the new one.
  if (std::string why = files::NotWritable(target_); !why.empty()) refuse(why);
  if (::faccessat(target_.folder.get(), ".", W_OK, 0) != 0)
    refuse("its folder cannot be written, and every save makes a file beside it (" +
           files::ErrorText(errno) + ")");
  if (std::string why = ReadAll(target_.fd.get(), opened_); !why.empty())
    throw FileError("cannot read " + path_ + ": " + why);
  written_ = opened_;
  current_st_ = target_.st;
}

void EditFile::Save(std::string_view bytes) {
  if (bytes == written_) return;
  // A replace puts a different file under the name, so only the first save can compare with the
  // descriptor from opening; later ones use the file the previous save left.
  const int fd = saves_ == 0 ? target_.fd.get() : current_.get();
  auto changed = [&] {
    std::string why = files::Unchanged(fd, target_.folder.get(), target_.name,
                                       current_st_);
    if (!why.empty())
      why = path_ + " was changed by another program since the designer " +
            (saves_ == 0 ? "opened" : "saved") + " it (" + why +
            "): it is left as it is";
    return why;
  };
  if (std::string why = changed(); !why.empty()) throw FileError(why);
  // The test of kept_ stops a retry, after a first save that failed past this point, from making
  // the copy again.
  if (saves_ == 0 && !opened_.empty() && kept_.empty())
    kept_ = KeepCopy(path_, target_);
  auto fill = [&](int out) -> std::string {
    const files::Written w = files::WriteAll(out, bytes);
    if (w.error) return "cannot write the new file: " + files::ErrorText(w.error);
    return "";
  };
  // Looked at again last, once the new file is synced.
  std::string raced;
  // Keeps the reason in raced, so a refusal because the file changed is reported in its own words
  // and not as a failed write.
  auto unchanged = [&] { return raced = changed(); };
  if (std::string why = files::Replace(target_.folder.get(), target_.name,
                                       current_st_, fill, unchanged);
      !why.empty())
    throw FileError(raced.empty() ? "cannot save " + path_ + ": " + why : raced);
  written_ = std::string(bytes);
  ++saves_;
  // The file as written, for the next save's look at whether it changed.
  files::Fd now(::openat(target_.folder.get(), target_.name.c_str(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  // O_NOFOLLOW makes a link under that name fail to open, and O_NONBLOCK keeps a FIFO from
  // stalling the open, so that S_ISREG can refuse it.
  if (!now || ::fstat(now.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size != off_t(bytes.size()))
    throw FileError(path_ + " was replaced by another program just after it "
                    "was saved: it is left as it is");
  current_ = std::move(now);
  current_st_ = st;
}

}  // namespace designer
