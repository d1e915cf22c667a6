// wexapro --check --fix: a script's LF-only line ends made CR LF, in the
// file itself, through the one durable replace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace interpreter {

// Turns each LF alone (not after a CR) into CR LF up to the first Ctrl-Z
// (nothing after it is ever read), in pieces as they come.
class LineEndFix {
 public:
  // Appends `piece`, converted, to `out` (when not null). Returns the
  // number of LFs turned.
  int64_t Convert(std::string_view piece, std::string* out);

 private:
  bool after_cr_ = false;  // the byte before the piece was a CR
  bool ended_ = false;     // a Ctrl-Z has been seen
};

struct FixResult {
  int64_t fixed = 0;  // line ends now CR LF; 0 when none needed it
  std::string error;  // why it was not fixed, without the path; "" if it was
};

// Rewrites the file's LF-only line ends as CR LF. The file must be a
// regular file of one link, not setuid or setgid, found through links only
// when each has its target's owner; the new file keeps the owner, group and
// permissions or the fix is given up, as it is when the file changed while
// it was read. A file that cannot be opened and read at all is left for
// the check to report: {0, ""}.
FixResult FixLineEnds(const std::string& path);

}  // namespace interpreter
