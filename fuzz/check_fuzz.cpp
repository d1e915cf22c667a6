// wexapro --check against the player, on the same bytes: the player plays
// them through the headless host (player_run.h), the checker reads them
// through CheckScript. They must agree:
//
//   - the player stops at an error: the checker's first error is that one,
//     in the same words (its item or its command at the player's line and
//     column: the checker names the item at fault, with the command in a
//     note), or it is folded into the note of LF-only line ends;
//   - the player plays to its end: the checker counts no error.
//
// And the check finds every problem in one pass: every diagnostic and every
// note points inside the file (the whole file: line 0; else a line the file
// has and a column up to that line's end), after the first error as before
// it. A player run ended by a bound is not judged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interpreter/check.h"
#include "interpreter/diagnostic.h"
#include "fuzz/player_run.h"
#include "fuzz/work_dir.h"
#include "interpreter/open_script.h"
#include "interpreter/utf8_source.h"
#include "interpreter/wexapro.h"
#include "script/item_reader.h"
#include "script/lines.h"

namespace {

using interpreter::Diagnostic;

[[noreturn]] void Disagree(const std::string& player, const std::string& check) {
  std::fprintf(stderr, "the player and --check disagree\n  player: %s\n  check:  %s\n",
               player.c_str(), check.c_str());
  std::abort();
}

// The length of each line of `text` by the reader's rule (CR LF, a lone CR,
// a lone LF each end one; nothing after Ctrl-Z), its line end counted.
std::vector<int64_t> LineLengths(const std::string& text) {
  std::vector<int64_t> lengths{0};
  char previous = 0;
  for (char b : text) {
    const script::LineEnd end = script::LineEndAt(previous, b);
    // The LF of a CR LF is the CR's line's.
    ++lengths[lengths.size() - (end == script::LineEnd::kAfterCr ? 2 : 1)];
    if (b == script::kEndOfScript) break;
    if (end == script::LineEnd::kEnds) lengths.push_back(0);
    previous = b;
  }
  return lengths;
}

// Every position inside the text the reader gets (a script read as UTF-8
// is decoded first).
void PointsInside(const std::string& bytes, const std::vector<Diagnostic>& found) {
  std::string text;
  {
    script::MemorySource raw(bytes);
    interpreter::Utf8Source decoded(raw, false);
    char chunk[4096];
    for (size_t n; (n = decoded.Read(chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  }
  const std::vector<int64_t> lengths = LineLengths(text);
  auto inside = [&](int64_t line, int64_t column) {
    if (line == 0) return column == 0;
    if (line < 1 || line > int64_t(lengths.size())) return false;
    // One past the last byte: the end of a file without a line end.
    const bool last = line == int64_t(lengths.size());
    return column >= 1 && column <= lengths[size_t(line - 1)] + (last ? 1 : 0);
  };
  bool after_error = false;
  for (const Diagnostic& d : found) {
    bool ok = inside(d.line, d.column);
    for (const interpreter::Note& n : d.notes) ok = ok && inside(n.line, n.column);
    if (!ok) {
      std::fprintf(stderr, "--check points outside the file%s:\n%s\n",
                   after_error ? " after an error" : "",
                   interpreter::FormatDiagnostic("s", d).c_str());
      std::abort();
    }
    after_error = after_error || d.error;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = FuzzWorkDir("CHECK-FUZZ-");
  const fuzz::PlayerRun run = fuzz::PlayScript(dir, data, size);
  if (run.bounded) return 0;

  // Without --utf8 on either side; a script that begins with the UTF-8
  // mark is read as UTF-8 by both (the dictionary holds the mark).
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  script::MemorySource source(bytes);
  const interpreter::CheckSummary summary =
      interpreter::CheckScript(source, false, SIZE_MAX);
  PointsInside(bytes, summary.first);

  const Diagnostic* error = nullptr;
  for (const Diagnostic& d : summary.first)
    if (d.error && !error) error = &d;
  const std::string said = error ? interpreter::FormatDiagnostic("s", *error)
                           : summary.errors > 0 ? "errors folded into the line ends' note"
                                                : "no error";
  const std::string player = run.report.substr(0, run.report.find('\n'));

  if (run.status == 0 && summary.errors > 0) Disagree("played to its end", said);
  if (run.status != 0 && run.status != 1)
    Disagree("status " + std::to_string(run.status), said);
  if (run.status == 0) return 0;
  if (summary.errors == 0) Disagree(player, said);
  if (!error) return 0;  // folded: the line ends are the cause
  // "PATH:LINE:COLUMN: error: WHAT", PATH without ':' (the work folder's).
  const size_t at = player.find(": error: ");
  const size_t colon = player.find(':');
  if (at == std::string::npos || colon >= at) Disagree(player, said);
  const std::string where = player.substr(colon + 1, at - colon - 1);
  const std::string what = player.substr(at + 9);
  if (interpreter::Printable(error->message, error->cp437).substr(0, what.size()) != what)
    Disagree(player, said);
  bool placed = where == std::to_string(error->line) + ":" + std::to_string(error->column);
  for (const interpreter::Note& n : error->notes)
    placed = placed || where == std::to_string(n.line) + ":" + std::to_string(n.column);
  if (!placed) Disagree(player, said);
  return 0;
}
