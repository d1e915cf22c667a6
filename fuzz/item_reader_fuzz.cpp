// Reads arbitrary bytes as a sequence of items, three times: through a
// buffer of 1 to 8 bytes, so refills fall inside items, separators and CR LF
// pairs; through the normal 64 KiB buffer; and with the plain reference
// reader of the tests, written from the format rules alone. All three must
// give the same values, the same errors and the same line numbers. The
// first byte picks the small buffer's size and, two bits a read, the type of
// each read: strings, integers, reals and the item loop's comment skip all
// meet every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <cstdio>
#include <string>

#include "script/item_reader.h"
#include "tests/support/reference_reader.h"

namespace {

using script::ItemReader;

// One read's outcome, comparable between the two readers.
struct Outcome {
  std::string text;  // the string, or the number's digits
  std::optional<script::ErrorKind> error;
  int64_t line = 0, item_line = 0;
  bool at_end = false;
  bool operator==(const Outcome&) const = default;
};

Outcome Step(ItemReader& reader, int op) {
  Outcome o;
  try {
    switch (op) {
      case 0:
        reader.ReadString(o.text);
        break;
      case 1:
        o.text = std::to_string(reader.ReadInteger());
        break;
      case 2: {
        float v = reader.ReadReal();
        char bits[sizeof v];
        std::memcpy(bits, &v, sizeof v);
        o.text.assign(bits, sizeof bits);
        break;
      }
      case 3:
        // As the item loop does: blanks, a comment, or else a string.
        if (reader.OnlyBlanksLeft()) break;
        if (!reader.SkipComment()) reader.ReadString(o.text);
        break;
    }
  } catch (const script::ScriptFailure& f) {
    // Overflow, type mismatch, input past end: errors, not faults. The
    // reader must stay usable after them.
    o.error = f.error().kind;
    o.item_line = f.error().line;
  }
  o.line = reader.line();
  if (!o.error) o.item_line = reader.item_line();
  o.at_end = reader.AtEnd();
  return o;
}

// The same read by the reference reader. It has no comment skip: a comment
// is a string item whose text starts with "'", and the item loop ignores it
// either way, so op 3 gives an empty text for it on both sides.
Outcome Step(reference::ReferenceReader& reader, int op) {
  Outcome o;
  try {
    switch (op) {
      case 0:
        o.text = reader.ReadString();
        break;
      case 1:
        o.text = std::to_string(reader.ReadInteger());
        break;
      case 2: {
        float v = reader.ReadReal();
        char bits[sizeof v];
        std::memcpy(bits, &v, sizeof v);
        o.text.assign(bits, sizeof bits);
        break;
      }
      case 3:
        if (reader.OnlyBlanksLeft()) break;
        o.text = reader.ReadString();
        break;
    }
  } catch (const reference::ReadFailure& f) {
    o.error = f.kind;
    o.item_line = f.line;
  }
  o.line = reader.line();
  if (!o.error) o.item_line = reader.item_line();
  o.at_end = reader.AtEnd();
  return o;
}

void Print(const char* who, const Outcome& o) {
  std::fprintf(stderr, "%s: text [", who);
  for (unsigned char c : o.text) std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "] error %d line %lld item line %lld%s\n", o.error ? int(*o.error) : -1,
               static_cast<long long>(o.line), static_cast<long long>(o.item_line), o.at_end ? " end" : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pattern = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  script::MemorySource small_source(text), large_source(text);
  ItemReader small(small_source, 1 + pattern % 8);
  ItemReader large(large_source);
  reference::ReferenceReader plain(text);
  // Every read consumes at least one byte or ends at the end, so the reads
  // are bounded by the input's length.
  for (size_t i = 0; i <= text.size() + 1 && !large.AtEnd(); ++i) {
    int op = (pattern >> (i % 4 * 2)) & 3;
    Outcome a = Step(small, op), b = Step(large, op), c = Step(plain, op);
    if (op == 3)
      for (Outcome* o : {&a, &b, &c})
        if (!o->text.empty() && o->text[0] == '\'') o->text.clear();
    if (a != b) std::abort();
    if (b != c) {
      std::fprintf(stderr, "read %zu (op %d) disagrees with the reference reader\n", i, op);
      Print("reader", b);
      Print("reference", c);
      std::abort();
    }
  }
  if (small.AtEnd() != large.AtEnd() || large.AtEnd() != plain.AtEnd()) std::abort();
  return 0;
}
