// What --check and the player say about a script, in the form editors and
// CI understand; the player uses these without the checker itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace interpreter {

// A place that explains a diagnostic: the command an argument belongs to,
// the earlier error it may follow from, the item a command took.
struct Note {
  int64_t line = 0, column = 0;  // as a diagnostic's
  std::string message;
  bool operator==(const Note&) const = default;
};

// A change that mends what a diagnostic says.
struct Fix {
  // Every LF that ends a line alone becomes CR LF (what --fix does).
  bool line_ends = false;
  // Otherwise `text` takes the place of the `length` bytes at line:column
  // (0: goes in before the byte there).
  int64_t line = 0, column = 0;
  std::string text = {};
  int64_t length = 0;
  bool operator==(const Fix&) const = default;
};

struct Diagnostic {
  int64_t line = 0, column = 0;  // 1-based; 0 0: the file as a whole
  bool error = false;            // the player stops here; else a warning
  std::string message;           // may quote the script's text as read
  // The script is read as UTF-8: the text it quotes is code page 437.
  bool cp437 = false;
  std::vector<Note> notes = {};
  std::optional<Fix> fix = {};
  bool operator==(const Diagnostic&) const = default;
};

// `bytes` as one line of printable UTF-8: a backslash as \\, CR, LF and tab
// as \r \n \t, and every other byte that is no part of a printable UTF-8
// character as \xHH (control codes, malformed sequences, C1 controls, line
// separators, bidirectional controls). With `cp437` the bytes are code
// page 437 (a UTF-8 script's text as the player reads it) and stand for
// the characters they show, their pictures for codes 1-31 and 127.
std::string Printable(std::string_view bytes, bool cp437 = false);

// "path:line:column: error: message" (or "path: warning: ..." for the
// file as a whole), then a "path:line:column: note: message" line for each
// note, path and messages Printable; no line end after the last.
std::string FormatDiagnostic(const std::string& path, const Diagnostic& d);

// The warning for a script whose line ends are all an LF alone.
std::string LfOnlyMessage();

// The number of line ends that are an LF alone, before any Ctrl-Z.
int64_t LoneLineFeeds(const std::string& bytes);

}  // namespace interpreter
