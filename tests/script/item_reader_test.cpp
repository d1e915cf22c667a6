/*
 * Checks how ItemReader splits a script into strings, integers and reals, and which error and line
 * it reports when an item is bad or the script has run out. A table of inputs with expected reads
 * is replayed by RunCase, which returns a description of the first mismatch or an empty string.
 * The later tests cover line numbers, items longer than the buffer, and agreement between
 * different ways of reading the same random script. Those random tests state no expected values:
 * ReadAll turns a sequence of reads into one string, and two such strings must match. Running
 * through most of it is one rule: the buffer size may change when bytes are fetched, but not what
 * is read.
 */
#include "script/item_reader.h"
#include "script/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace script {
namespace {

using test_support::Bytes;
using test_support::Visible;

// One read and what it must give.
struct Expect {
  // RunCase switches on this letter twice, once to read and once to format the expected value. A
  // new letter needs a case in both switches; with neither, both texts stay empty and the read
  // passes unchecked.
  char type;  // 'S' string, 'I' integer, 'R' real, 'E' AtEnd, 'B' OnlyBlanksLeft
  std::string text;
  // A double holds the int and float values used here exactly, so RunCase can cast back without
  // changing them.
  double number = 0;
  // When set, the read must throw this kind, and text and number are ignored.
  std::optional<ErrorKind> error;
};
Expect S(std::string s) { return {'S', std::move(s), 0, {}}; }
Expect I(int v) { return {'I', {}, double(v), {}}; }
Expect R(float v) { return {'R', {}, double(v), {}}; }
// The type still matters for a failure, since it picks the call: "40000&" overflows as an integer
// but reads as 40000 as a real.
Expect Fails(char type, ErrorKind kind) { return {type, {}, 0, kind}; }
Expect End() { return {'E', "end", 0, {}}; }
Expect NotEnd() { return {'E', "more", 0, {}}; }
Expect OnlyBlanks() { return {'B', "only blanks", 0, {}}; }

struct Case {
  const char* name;
  std::string input;
  // Done in order on one reader, so each read starts where the one before it stopped, even if that
  // one threw.
  std::vector<Expect> reads;
};

const ErrorKind kPast = ErrorKind::kInputPastEnd;
const ErrorKind kOver = ErrorKind::kOverflow;
const ErrorKind kMismatch = ErrorKind::kTypeMismatch;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Reads past the listed ones are not made: a case without End() says nothing about
// what is left in the input.
const std::vector<Case>& Cases() {
  // Integers round half to even before the range check: 2.5 gives 2 and 3.5 gives 4, 32767.5
  // becomes 32768 and overflows, while -32768.5 becomes -32768 and fits. Hex without a type
  // character wraps as 16 bits if it fits them, so &HFFFF is -1, but &HFFFF& is the long 65535,
  // which is too big for an integer.
  static const std::vector<Case> cases = {
      // Separators.
      {"designer record", " 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n",
       {I(100), I(50), I(0), S("OK"), I(7), End()}},
      {"blank between numbers", "10 20", {I(10), I(20), End()}},
      {"empty item between commas", "10,,20", {I(10), I(0), I(20), End()}},
      {"blanks then comma", "10 , 20\r\n", {I(10), I(20), End()}},
      {"no final line end", "BEEP", {S("BEEP"), End()}},
      {"empty line is an item", "\r\nBEEP\r\n", {S(""), S("BEEP"), End()}},
      {"blank line is an item", "   \r\nX", {S(""), S("X"), End()}},
      {"blanks after the last line end", "X\r\n   ",
       {S("X"), NotEnd(), OnlyBlanks(), Fails('S', kPast)}},
      {"empty file", "", {End(), Fails('S', kPast), Fails('I', kPast)}},
      {"blank string not split", "Hello world\r\n", {S("Hello world")}},
      // Unquoted and quoted strings.
      {"comma splits unquoted", "Hello, world\r\n", {S("Hello"), S("world"), End()}},
      {"quoted keeps comma", "\"Hello, world\"\r\n", {S("Hello, world"), End()}},
      {"unquoted trimmed", "   Hello   \r\n", {S("Hello")}},
      {"quoted keeps blanks", "\"  Hi  \"\r\n", {S("  Hi  "), End()}},
      {"leading tabs go, trailing stay", "\t \tX\t \r\n", {S("X\t")}},
      {"quote swallows lines", "\"abc\r\nBEEP\r\nx\"\r\nNEXT",
       {S("abc\r\nBEEP\r\nx"), S("NEXT"), End()}},
      {"quoted to the end of file", "\"ABC\r\n", {S("ABC\r\n"), End()}},
      {"text after closing quote", "\"A\"  B\r\n", {S("A"), S("B"), End()}},
      {"closing quote then comma", "\"A\",B", {S("A"), S("B"), End()}},
      {"quote inside unquoted", "PRINT \"Hi\";\r\n", {S("PRINT \"Hi\";")}},
      {"quoted number is text", "\"5\"", {I(0)}},
      // NUL, LF, CR.
      {"NUL dropped", Bytes({'A', 'B', 0, 'C', '\r', '\n'}), {S("ABC"), End()}},
      {"NUL dropped in quotes", Bytes({'"', 'A', 0, 'B', '"'}), {S("AB")}},
      {"NUL dropped in numbers", Bytes({'1', 0, '2', ','}), {I(12), End()}},
      {"lone LF does not end a string", "AB\nCD\r\nEF", {S("ABCD"), S("EF"), End()}},
      {"CR after LF dropped", "AB\n\rCD\r\n", {S("ABCD"), End()}},
      {"second CR ends", "AB\n\r\rCD", {S("AB"), S("CD"), End()}},
      {"lone CR ends", "A\rB", {S("A"), S("B"), End()}},
      {"LF joins digits", "1\n2\r\n", {I(12), End()}},
      {"LF CR inside a number", "1\n\r2\r\n", {I(12), End()}},
      {"CR after LF NUL ends", Bytes({'A', '\n', 0, '\r', 'B'}), {S("A"), S("B"), End()}},
      {"CR after LF NUL ends a number", Bytes({'1', '\n', 0, '\r', '2'}),
       {I(1), I(2), End()}},
      // Blanks after a dropped LF or NUL lead the collected text and go.
      {"blanks after a dropped LF", "\n  PRINT \"b\"\r\n", {S("PRINT \"b\""), End()}},
      {"blanks after LF between lines", "CENTER\r\n5\r\n\n   Hello\r\n",
       {S("CENTER"), I(5), S("Hello"), End()}},
      {"blank after LF, caption", "\n OK\r\n 1 \r\n", {S("OK"), I(1), End()}},
      {"blanks after a dropped NUL", Bytes({0, ' ', ' ', 'H', 'i'}), {S("Hi"), End()}},
      {"blank after LF, command at start", "\n BOX", {S("BOX"), End()}},
      {"blanks and tabs after LF", "\n \t x \r\n", {S("x")}},
      {"tabs in numbers", "\t5,1\t2", {I(5), I(12)}},
      {"blank after tab ends number", "\t 5", {I(0), I(5)}},
      // Ctrl-Z.
      {"Ctrl-Z ends the file", "BEEP\r\n\x1AJUNK\r\n", {S("BEEP"), End(), Fails('S', kPast)}},
      {"Ctrl-Z inside an item", "AB\x1A" "CD", {S("AB"), End()}},
      {"Ctrl-Z inside quotes", "\"AB\x1A" "CD\"", {S("AB"), End()}},
      {"Ctrl-Z first", "\x1A", {End()}},
      // Integers and rounding.
      {"half to even", " 2.5 , 3.5, -2.5, 2.6, 0.5, 1.5, -0.5, .6",
       {I(2), I(4), I(-2), I(3), I(0), I(2), I(0), I(1)}},
      {"exact halves only", "2.50000001, 2.4999999999999999999, 32766.5",
       {I(3), I(2), I(32766)}},
      {"text after the number", "12abc, abc, 1.2.3, 1-2", {I(12), I(0), I(1), I(1)}},
      {"signs", "+5, -, --5, -32768", {I(5), I(0), I(0), I(-32768)}},
      {"leading zeros", "0012.5, 000, 0.000", {I(12), I(0), I(0)}},
      {"overflow", "40000", {Fails('I', kOver)}},
      {"overflow by rounding", "32767.5", {Fails('I', kOver)}},
      {"negative edge rounds in", "-32768.5", {I(-32768)}},
      {"huge overflows", "1E5", {Fails('I', kOver)}},
      {"tiny is zero", "1E-30, 0.01", {I(0), I(0)}},
      // Exponents.
      {"exponents E and D", "1E3, 1e3, 1D3, 1d+2, 25E-1, 35D-1, 1.5E, 2E 5",
       {I(1000), I(1000), I(1000), I(100), I(2), I(4), I(2), I(2), I(5)}},
      {"letter alone", "E5", {I(0)}},
      {"point alone is no number", ".%, .&, -.%, .E5&, -.", {I(0), I(0), I(0), I(0), R(0)}},
      // Type characters.
      {"type characters accepted", "12!, 12#, 12&, 12%, 1.5!, 2.5#, -32768%, 1E2!",
       {I(12), I(12), I(12), I(12), I(2), I(2), I(-32768), I(100)}},
      {"& after a decimal point", "1.5&", {Fails('I', kMismatch)}},
      {"% after a decimal point", "1.5%", {Fails('I', kMismatch)}},
      {"& after an exponent", "1E2&", {Fails('R', kMismatch)}},
      {"% out of range", "40000%", {Fails('R', kMismatch)}},
      {"& in range of long only", "40000&", {Fails('I', kOver), }},
      {"& as real", "40000&", {R(40000)}},
      {"type character only directly", "12 %", {I(12), I(0)}},
      // &H and &O.
      {"hex", "&H1F, &h7fff, &H8000, &HFFFF, &HffFF%, &H, &HZ",
       {I(31), I(32767), I(-32768), I(-1), I(-1), I(0), I(0)}},
      {"octal", "&O17, &17, &o777, &, &O8", {I(15), I(15), I(511), I(0), I(0)}},
      {"hex beyond 16 bits", "&H10000", {Fails('I', kOver)}},
      {"hex unsigned 16 with &", "&HFFFF&", {Fails('I', kOver)}},
      {"hex as reals", "&HFFFF&, &HFFFFFFFF, &HFFFFFFFF&, &H10000, &O177777",
       {R(65535), R(-1), R(4294967295.0f), R(65536), R(-1)}},
      {"hex beyond 32 bits", "&H100000000", {Fails('R', kOver)}},
      {"octal beyond 32 bits", "&O40000000000", {Fails('R', kOver)}},
      {"hex leading zeros", "&H000000001", {I(1)}},
      {"hex % beyond 16 bits", "&H10000%", {Fails('R', kMismatch)}},
      {"sign before hex", "-&H10", {I(0)}},
      // Reals.
      {"reals", "1.5, -0.1, 3.4E38, 1E-50, 1.5E, &H1F",
       {R(1.5f), R(-0.1f), R(3.4e38f), R(0), R(1.5f), R(31)}},
      {"real overflow", "1E39", {Fails('R', kOver)}},
      {"real huge exponent", "1E99999999999999", {Fails('R', kOver)}},
      {"real tiny exponent", "1E-99999999999999", {R(0)}},
  };
  return cases;
}

std::string RunCase(const Case& c, size_t buffer) {
  MemorySource source(c.input);
  ItemReader reader(source, buffer);
  std::ostringstream problems;
  for (size_t k = 0; k < c.reads.size(); ++k) {
    const Expect& e = c.reads[k];
    std::ostringstream got;
    // Nine significant digits tell any two different floats apart. The default six would print
    // 0.1f and its nearest neighbours alike and hide a wrong last bit.
    got.precision(9);
    std::optional<ErrorKind> error;
    try {
      switch (e.type) {
        case 'S': got << "\"" << Visible(reader.ReadString()) << "\""; break;
        case 'I': got << reader.ReadInteger(); break;
        case 'R': got << reader.ReadReal(); break;
        case 'E': got << (reader.AtEnd() ? "end" : "more"); break;
        case 'B': got << (reader.OnlyBlanksLeft() ? "only blanks" : "more"); break;
      }
    } catch (const ScriptFailure& f) {
      // Whatever was already written to got is ignored from here on, because the comparison below
      // prefers the error name.
      error = f.error().kind;
    }
    std::ostringstream want;
    want.precision(9);
    switch (e.type) {
      case 'S': want << "\"" << Visible(e.text) << "\""; break;
      // Cast back from double so that the number prints in integer form, just as the reader's
      // result does.
      case 'I': want << int(e.number); break;
      case 'R': want << float(e.number); break;
      case 'E':
      case 'B': want << e.text; break;
    }
    // Errors and values are compared as one kind of text, so an unexpected throw, a missing throw
    // and a wrong value all show up as a plain mismatch.
    std::string g = error ? std::string(ErrorName(*error)) : got.str();
    std::string w = e.error ? std::string(ErrorName(*e.error)) : want.str();
    if (g != w) {
      problems << "  read " << k << " (" << e.type << "): got " << g
               << ", want " << w << "\n";
      // Later reads would start from a position that can no longer be relied on, so only the first
      // mismatch is reported.
      break;
    }
  }
  return problems.str();
}

// Every case with tiny buffers too, so items and line ends cross refills.
TEST(ItemReader, Cases) {
  for (const Case& c : Cases()) {
    // With one byte per refill, a CR and its LF never share a buffer; sizes 2 and 7 move the cuts
    // to other places in the items.
    for (size_t buffer : {size_t(1), size_t(2), size_t(7), ItemReader::kBufferSize}) {
      std::string problems = RunCase(c, buffer);
      EXPECT_TRUE(problems.empty())
          << c.name << " [" << Visible(c.input) << "] buffer " << buffer
          << ":\n" << problems;
    }
  }
}

TEST(ItemReader, RealsAreSinglePrecision) {
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It lies halfway between two
  // floats and goes to the even one, 16777216.
  MemorySource source("0.1, 16777217");
  ItemReader reader(source);
  EXPECT_EQ(reader.ReadReal(), 0.1f);
  EXPECT_EQ(reader.ReadReal(), 16777216.0f);
}

TEST(ItemReader, LineNumbers) {
  // CR LF, lone CR and lone LF each end one line; LFs inside a string item
  // are dropped but still counted.
  for (size_t buffer : {size_t(1), size_t(3), ItemReader::kBufferSize}) {
    MemorySource source("1\r\n2\r3\r\n\r\n4\nX\nY\r\n\"a\r\nb\"\r\nZ\n\rW");
    ItemReader reader(source, buffer);
    std::vector<std::pair<std::string, int64_t>> got;
    auto note = [&](std::string value) {
      got.emplace_back(std::move(value), reader.item_line());
    };
    for (int k = 0; k < 3; ++k) note(std::to_string(reader.ReadInteger()));
    note(reader.ReadString());  // the empty line
    while (!reader.AtEnd()) note(reader.ReadString());
    std::vector<std::pair<std::string, int64_t>> want = {
        {"1", 1}, {"2", 2}, {"3", 3}, {"", 4}, {"4XY", 5},
        {"a\r\nb", 8}, {"ZW", 10}};
    EXPECT_EQ(got, want) << "buffer " << buffer;
    // line() follows the reading position, not the item's start, so after "ZW" it is 12 while
    // item_line() is 10.
    EXPECT_EQ(reader.line(), 12) << "buffer " << buffer;
  }
}

TEST(ItemReader, ErrorsCarryTheLineOfTheItem) {
  MemorySource source("BOX\r\n7\r\n 99999 \r\n");
  ItemReader reader(source);
  reader.ReadString();
  reader.ReadInteger();
  try {
    reader.ReadInteger();
    // FAIL leaves the test at once, so a read that wrongly succeeds cannot slip past the checks in
    // the handler.
    FAIL() << "no overflow";
  } catch (const ScriptFailure& f) {
    EXPECT_EQ(f.error().kind, ErrorKind::kOverflow);
    EXPECT_EQ(f.error().line, 3);
  }
  try {
    reader.ReadInteger();
    FAIL() << "read past the end";
  } catch (const ScriptFailure& f) {
    EXPECT_EQ(f.error().kind, ErrorKind::kInputPastEnd);
    EXPECT_EQ(f.error().line, 4);
  }
}

TEST(ItemReader, LongItemsAcrossBuffers) {
  std::string text(200000, 'x');
  // With a 4096-byte buffer each long text spans about 49 refills. The hundred sevens end with the
  // file, so the overflow must be found with no separator after the digits.
  MemorySource source("' " + text + "\r\n\"" + text + "\"\r\n" + std::string(100, '7'));
  ItemReader reader(source, 4096);
  EXPECT_EQ(reader.ReadString(), "' " + text);
  EXPECT_EQ(reader.ReadString(), text);
  try {
    reader.ReadInteger();
    FAIL() << "no overflow";
  } catch (const ScriptFailure& f) {
    EXPECT_EQ(f.error().kind, ErrorKind::kOverflow);
  }
}

}  // namespace
}  // namespace script

namespace script {
namespace {

// What a sequence of reads gives: values, errors and line numbers. An 'L'
// looks ahead (Upcoming) instead, and says nothing unless it shows other
// bytes than the script's next ones from the reading position.
std::string ReadAll(const std::string& input, const std::string& types,
                    size_t buffer) {
  MemorySource source(input);
  ItemReader reader(source, buffer);
  std::ostringstream o;
  // A view into input, cut before a Ctrl-Z, since looking ahead must not show bytes beyond the
  // script's end.
  const std::string_view script = ScriptBytes(input);
  for (char type : types) {
    if (type == 'L') {
      // The length asked for runs from 1 to 37 and depends on the offset, so lookaheads vary
      // without drawing extra random numbers.
      const size_t n = 1 + size_t(reader.offset()) % 37;
      // substr throws if its start lies beyond the end, hence the clamp.
      const size_t from = std::min(size_t(reader.offset()), script.size());
      const std::string_view seen = reader.Upcoming(n);
      // A lookahead is expected to give no more than one buffer holds: asking for 20 bytes with a
      // one-byte buffer must show 1.
      if (seen != script.substr(from, std::min(n, buffer)))
        o << "L[" << Visible(std::string(seen)) << "] at " << reader.offset() << " ";
      continue;
    }
    try {
      if (type == 'S') o << "S[" << Visible(reader.ReadString()) << "]";
      if (type == 'I') o << "I" << reader.ReadInteger();
      if (type == 'R') o << "R" << reader.ReadReal();
      if (type == 'C') o << "C" << reader.SkipComment();
    } catch (const ScriptFailure& f) {
      o << "E" << int(f.error().kind);
      // Leaves the loop over the types, so nothing is read after the end and no position is added.
      // After an overflow or type mismatch, reading goes on with the next item.
      if (f.error().kind == ErrorKind::kInputPastEnd) break;
    }
    o << "@" << reader.item_line() << "/" << reader.line() << " ";
  }
  return o.str();
}

// Random scripts of the bytes that matter, read with a large buffer (whole
// blocks scanned at once) and with a one-byte buffer (every byte its own
// refill): both must give the same items, errors and lines. Looking ahead
// between the reads shows the script's next bytes, however the buffer cuts
// them, and changes no read.
TEST(ItemReader, LargeAndOneByteBuffersAgree) {
  // Repeated characters are drawn more often. The NUL is added on its own because a C string would
  // stop there, and the a's are a separate literal because \x1A would otherwise take them as
  // further hex digits.
  const std::string alphabet = std::string("\"\"  ,,\r\r\n\t&H.E%!x1234567890''") +
                               std::string(1, '\0') + "\x1A" + "aaaaaaaaaaaaaaaaa";
  // A fixed seed makes each run use the same scripts, so a failure can be repeated. The unsigned
  // arithmetic wraps at 32 bits, which this generator relies on.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very few steps, and the % below would use just
    // those, so they are dropped.
    return seed >> 8;
  };
  for (int round = 0; round < 400; ++round) {
    std::string input;
    size_t length = next() % 300;
    for (size_t i = 0; i < length; ++i) {
      // Long plain runs too, so whole blocks pass without a stop.
      if (next() % 8 == 0) input += std::string(next() % 70, 'q');
      input += alphabet[next() % alphabet.size()];
    }
    std::string types, looking;
    for (int i = 0; i < 40; ++i) {
      types += "SSIRC"[next() % 5];
      // looking holds the same reads as types with an L before about a third of them. Since a
      // correct lookahead writes nothing, both must give the same string.
      if (next() % 3 == 0) looking += 'L';
      looking += types.back();
    }
    const std::string reads = ReadAll(input, types, ItemReader::kBufferSize);
    ASSERT_EQ(reads, ReadAll(input, types, 1))
        << "input [" << Visible(input) << "] reads " << types;
    for (size_t buffer : {size_t(1), size_t(7), ItemReader::kBufferSize})
      ASSERT_EQ(reads, ReadAll(input, looking, buffer))
          << "input [" << Visible(input) << "] reads " << looking << ", buffer " << buffer;
  }
}

// The item loop skips comments without keeping their text; it must see
// the same commands, on the same lines, as reading every item would.
TEST(ItemReader, SkippingCommentsLeavesTheSameCommands) {
  uint32_t seed = 99;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  // The pieces join freely, so marks land inside items, after tabs and in quoted text. A comment
  // ends at a comma like other items, and what follows the comma is an item of its own. The draw
  // below uses % 10, which must match the number of pieces.
  const std::string pieces[] = {"' note", "BEEP", "\r\n", ",", "  ", "\t'x",
                                "\n", "\"q,'\"", "'", std::string(40, 'c')};
  for (int round = 0; round < 300; ++round) {
    std::string input;
    for (int i = next() % 30; i > 0; --i) input += pieces[next() % 10];
    for (size_t buffer : {size_t(1), ItemReader::kBufferSize}) {
      std::vector<std::pair<std::string, int64_t>> all, skipping;
      {
        MemorySource source(input);
        ItemReader reader(source, buffer);
        // AtEnd would not do as the condition: it is false while blanks remain, and ReadString
        // would then throw past the end.
        while (!reader.OnlyBlanksLeft()) {
          std::string item = reader.ReadString();
          if (item.empty() || item[0] != '\'') all.emplace_back(item, reader.item_line());
        }
      }
      {
        MemorySource source(input);
        ItemReader reader(source, buffer);
        while (!reader.OnlyBlanksLeft()) {
          // A true result means a comment was consumed, so the end has to be tested again before
          // the next read. On false the item must still be unread for ReadString.
          if (reader.SkipComment()) continue;
          std::string item = reader.ReadString();
          // The same filter as in the first loop, so an item that SkipComment declines but whose
          // text begins with the mark is left out of both lists. Empty items are kept, as they too
          // must match.
          if (item.empty() || item[0] != '\'') skipping.emplace_back(item, reader.item_line());
        }
      }
      ASSERT_EQ(skipping, all) << "input [" << Visible(input) << "] buffer " << buffer;
    }
  }
}

}  // namespace
}  // namespace script
