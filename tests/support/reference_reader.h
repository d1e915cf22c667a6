// A plain, slow item reader for checking the real one: it holds the whole
// script in memory and follows the reading steps one byte at a time, with
// its own number reading. Nothing of it is shared with script/item_reader:
// only the error kinds. The reader's tests (tests/script) and its fuzzer
// (fuzz/item_reader_fuzz) both check it against this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "script/script_error.h"

namespace reference {

using script::ErrorKind;

// A failed read: its kind and the line it names.
struct ReadFailure {
  ErrorKind kind;
  int64_t line;
};

class ReferenceReader {
 public:
  // Everything from the first Ctrl-Z (26) on is never read.
  explicit ReferenceReader(std::string script);

  // No byte left (a Ctrl-Z counts as the end).
  bool AtEnd() const;
  // Skips blanks, then AtEnd.
  bool OnlyBlanksLeft();

  // Each read throws ReadFailure: input past end when only blanks are
  // left; overflow or type mismatch for numbers (after the item and its
  // separator are consumed, naming the item's line).
  std::string ReadString();
  int16_t ReadInteger();
  float ReadReal();

  // 1-based line of the reading position: every CR, and every LF not right
  // after a CR, ends a line.
  int64_t line();
  // Line on which the item read last began (after its leading blanks).
  int64_t item_line() const { return item_line_; }

 private:
  void SkipBlanks();
  void StartItem();
  // Unquoted item text up to its terminator; true when that was a comma
  // or a CR (the separator is then done but for a CR's LF).
  enum class Stop { kComma, kCr, kBlank, kEnd };
  Stop Collect(std::string& text, bool numeric);
  void AfterItem(Stop stop);

  std::string data_;
  size_t pos_ = 0;
  size_t counted_ = 0;  // line_ counts the line ends in data_[0, counted_)
  int64_t line_ = 1;
  int64_t item_line_ = 1;
};

// The value of a numeric item's collected text, by the literal rules.
struct IntegerResult {
  int16_t value = 0;
  bool failed = false;
  ErrorKind kind = ErrorKind::kOverflow;
};
struct RealResult {
  float value = 0;
  bool failed = false;
  ErrorKind kind = ErrorKind::kOverflow;
};
IntegerResult IntegerOf(const std::string& text);
RealResult RealOf(const std::string& text);

}  // namespace reference
