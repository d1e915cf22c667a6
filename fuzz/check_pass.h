// wexapro --check's one pass over every problem, held against the bytes and
// the player's run of them:
//
//   - every diagnostic and every note points inside the file (the whole
//     file: line 0; else a line the file has and a column up to that line's
//     end), after the first error as before it;
//   - a script the player plays to its end gets no error (folded ones
//     counted).
//
// Positions are those of the text the reader gets: a script read as UTF-8
// is decoded first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "interpreter/check.h"
#include "interpreter/diagnostic.h"
#include "interpreter/utf8_source.h"
#include "script/item_reader.h"

namespace fuzz {

// The length of each line of `text` by the reader's rule (CR LF, a lone CR,
// a lone LF each end one; nothing after Ctrl-Z), its line end counted.
inline std::vector<int64_t> LineLengths(const std::string& text) {
  std::vector<int64_t> lengths{0};
  for (size_t i = 0; i < text.size(); ++i) {
    ++lengths.back();
    if (text[i] == '\x1A') break;
    const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (crlf) {
      ++lengths.back();
      ++i;
    }
    if (text[i] == '\r' || text[i] == '\n') lengths.push_back(0);
  }
  return lengths;
}

inline void CheckEveryProblem(const uint8_t* data, size_t size, bool played_to_end) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string text;  // as the reader gets it
  {
    script::MemorySource raw(bytes);
    interpreter::Utf8Source decoded(raw, false);
    char chunk[4096];
    for (size_t n; (n = decoded.Read(chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  }
  const std::vector<int64_t> lengths = LineLengths(text);
  auto inside = [&](int64_t line, int64_t column) {
    if (line == 0) return column == 0;
    // One past the last byte: the end of a file without a line end.
    const bool last = line == int64_t(lengths.size());
    return line >= 1 && line <= int64_t(lengths.size()) && column >= 1 &&
           column <= lengths[size_t(line - 1)] + (last ? 1 : 0);
  };
  script::MemorySource source(bytes);
  const interpreter::CheckSummary summary = interpreter::CheckScript(source, false, SIZE_MAX);
  bool after_error = false;
  for (const interpreter::Diagnostic& d : summary.first) {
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
  if (played_to_end && summary.errors > 0) {
    std::fprintf(stderr, "the player plays to the end, and --check finds %lld errors\n",
                 static_cast<long long>(summary.errors));
    for (const interpreter::Diagnostic& d : summary.first)
      if (d.error) std::fprintf(stderr, "%s\n", interpreter::FormatDiagnostic("s", d).c_str());
    std::abort();
  }
}

}  // namespace fuzz
