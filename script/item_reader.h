// The script file's item reader. A script is a flat sequence of items cut
// by commas and line ends; each read takes the next item as the type the
// caller asks for (string, 16-bit integer or single-precision real) and
// consumes the separator after it. The file is read through a fixed buffer,
// so memory stays flat however large the script is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "script/script_error.h"

namespace script {

// Where the bytes come from. Read is called once per buffer refill.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`; 0 at the end. A read fault throws
  // std::system_error.
  virtual size_t Read(char* buffer, size_t size) = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string data) : data_(std::move(data)) {}
  size_t Read(char* buffer, size_t size) override;

 private:
  std::string data_;
  size_t pos_ = 0;
};

// The value of a numeric item's text (as collected: no blanks, commas or
// line-ending CRs). An error is overflow or type mismatch.
struct IntegerValue {
  int16_t value = 0;
  std::optional<ErrorKind> error;
};
struct RealValue {
  float value = 0;
  std::optional<ErrorKind> error;
};
IntegerValue IntegerFromText(std::string_view text);
RealValue RealFromText(std::string_view text);

class ItemReader {
 public:
  static constexpr size_t kBufferSize = 64 * 1024;

  explicit ItemReader(ByteSource& source, size_t buffer_size = kBufferSize);

  // No byte left, or the next byte is Ctrl-Z (26).
  bool AtEnd();
  // Skips blanks, then AtEnd. Skipping them loses nothing: every read
  // skips leading blanks first.
  bool OnlyBlanksLeft();

  // Each read throws ScriptFailure (command left empty): input past end of
  // file when only blanks are left; overflow or type mismatch for numbers.
  void ReadString(std::string& out);
  std::string ReadString();
  // When the next item (after blanks) begins with "'", reads it as a string
  // item without keeping its text and returns true: a comment, which a
  // command would ignore anyway. Otherwise reads nothing.
  bool SkipComment();
  int16_t ReadInteger();
  float ReadReal();

  // The next bytes from the reading position, blanks included, up to `n`
  // of them: fewer only where the script ends (no byte left, or Ctrl-Z) or
  // when `n` is more than the buffer holds. Reads no item; the view lasts
  // until the next call of the reader.
  std::string_view Upcoming(size_t n);

  // Bytes of the source read as items so far (the reading position).
  int64_t offset() const { return base_ + int64_t(pos_); }
  // 1-based line of the reading position; CR LF, a lone CR and a lone LF
  // each end one line.
  int64_t line() const { return line_; }
  // Line on which the item read last began.
  int64_t item_line() const { return item_line_; }
  // 1-based column of that item's first byte: its offset from the byte
  // after the last CR or LF before it.
  int64_t item_column() const { return item_column_; }
  // Bytes of the source before that item's first byte.
  int64_t item_offset() const { return item_offset_; }
  // The collected text of the numeric item read last (no blanks, commas or
  // line-ending CRs; LFs stay).
  const std::string& number_text() const { return number_; }

 private:
  enum class Terminator { kComma, kCr, kEnd, kOther };

  bool Fill();
  int Peek();
  int SkipBlanks();
  void CountLf();
  void LineStartsAt(size_t pos) { line_start_ = base_ + int64_t(pos); }
  void BeginItem();
  template <bool kKeep>
  Terminator CollectString(std::string* out);
  void CollectQuoted(std::string& out);
  Terminator CollectNumber(std::string& out);
  void Finish(Terminator terminator);

  ByteSource& source_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_;
  size_t pos_ = 0, end_ = 0;
  bool ended_ = false;        // source exhausted or Ctrl-Z met
  uint8_t before_buffer_ = 0; // the byte before buffer_[0]
  int64_t line_ = 1;
  int64_t item_line_ = 1;
  int64_t item_column_ = 1;
  int64_t item_offset_ = 0;
  int64_t base_ = 0;        // file offset of buffer_[0]
  int64_t line_start_ = 0;  // file offset of the current line's first byte
  std::string number_;        // scratch for numeric items
};

}  // namespace script
