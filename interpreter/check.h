// wexapro --check: reads a script through the player's own reader and
// commands, against a display without a host, and says what the player
// would do wrong or surprisingly, with line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "interpreter/diagnostic.h"
#include "script/item_reader.h"

namespace interpreter {

// The first `keep` diagnostics of one script, and the number of errors and
// warnings in all. Every problem is found in one pass: the check reads as
// the player does up to the player's first error, then goes on as if the
// failing command were abandoned and the next item read as a command; a
// diagnostic that may follow from an earlier error has a note saying so.
// The order is that of the positions, except that a cause of many
// diagnostics comes first: LF-only line ends (whose knock-ons are counted,
// not listed: `folded`, told in its note) and UTF-8 without the mark. Line
// ends, marks and bytes after Ctrl-Z are looked at in the whole file.
// `utf8`: as --utf8. Memory stays flat: it grows with `keep`, not with the
// script.
struct CheckSummary {
  std::vector<Diagnostic> first;
  int64_t errors = 0, warnings = 0;  // folded ones included
  int64_t folded = 0;
};

// An item as the check reads it, which is how the player reads it (an
// editor colours the script by these). Offsets count the bytes the reader
// reads: the file's, or a UTF-8 script's as decoded (code page 437).
struct ItemRead {
  enum Kind {
    kComment,    // an item beginning with ': skipped
    kCommand,    // a command item
    kNoCommand,  // an item read as a command that is none: skipped
    kNumber,     // a number argument
    kText,       // a text argument
  } kind = kCommand;
  int64_t begin = 0;  // the item's first byte
  int64_t end = 0;    // the reading position after it: its separator read
  // A command item: its keyword's bytes, from `keyword` (the item's leading
  // tabs passed over) to `keyword_end`; a PRINT's printed text from
  // `text` to `text_end` (both 0: none).
  int64_t keyword = 0, keyword_end = 0;
  int64_t text = 0, text_end = 0;
};
using ItemTrace = std::function<void(const ItemRead&)>;

CheckSummary CheckScript(script::ByteSource& source, bool utf8, size_t keep,
                         const ItemTrace& trace = {});
// Every diagnostic of one script (the folded ones are not listed).
std::vector<Diagnostic> CheckScript(script::ByteSource& source, bool utf8);

// Checks each path as given (regular files only, never waited on); with
// `fix`, first rewrites LF-only line ends as CR LF (FixLineEnds: a durable
// replace, or an error saying why not). Diagnostics and a one-line summary
// on `out`. Returns 0 when no script has an error, else 1.
int RunCheck(const std::vector<std::string>& paths, bool fix, bool utf8,
             std::ostream& out);

}  // namespace interpreter
