// The paper a handout is printed on when --paper is not given: the
// locale's paper (the first of LC_ALL, LC_PAPER and LANG that is set, as
// the C library reads them: its paper height and width, or, for a locale
// this system lacks, its country), unless that locale is C or POSIX; then
// the system's /etc/papersize (its first word, a4 or letter); else A4.
#pragma once

#include <optional>
#include <string>

namespace app {

// What the choice is made from.
struct PaperSources {
  std::string locale;  // the paper category's locale name ("": unset)
  // The C library's paper of that locale, in millimetres (unset: the
  // library does not know the locale).
  std::optional<int> height_mm, width_mm;
  std::string papersize;  // /etc/papersize's contents ("": none)
};

// "a4" or "letter".
std::string ChoosePaper(const PaperSources& sources);
// The sources of this process's environment and system.
PaperSources SystemPaperSources();

}  // namespace app
