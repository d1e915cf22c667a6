// A script's bytes before there are items: where the script ends and where
// its lines end. The item reader, --check's scanner and the LF-only test
// all read by these rules.
#pragma once

#include <string_view>

namespace script {

// Ctrl-Z ends the script: nothing after it is read.
inline constexpr char kEndOfScript = 26;

// The bytes that are the script: those before the first Ctrl-Z.
constexpr std::string_view ScriptBytes(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kEndOfScript));
}

// How byte `b`, after byte `previous`, ends a line. CR LF, a lone CR and a
// lone LF each end one line; the LF of a CR LF ends none of its own, the
// CR before it having ended it.
enum class LineEnd { kNone, kEnds, kAfterCr };
constexpr LineEnd LineEndAt(char previous, char b) {
  if (b == '\r') return LineEnd::kEnds;
  if (b == '\n') return previous == '\r' ? LineEnd::kAfterCr : LineEnd::kEnds;
  return LineEnd::kNone;
}

// Whether `b`, after `previous`, is an LF alone: a line end the player
// does not take for one (it needs CR LF).
constexpr bool LoneLf(char previous, char b) {
  return b == '\n' && LineEndAt(previous, b) == LineEnd::kEnds;
}

}  // namespace script
