// The item reader against the plain reference reader: for each input and
// read plan both must give the same values, error kinds and line numbers.
#include "tests/support/reference_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "script/item_reader.h"
#include "tests/support/bytes.h"

namespace {

using script::ErrorKind;
using test_support::Bytes;
using test_support::Visible;
using script::ItemReader;
using script::MemorySource;
using script::ScriptFailure;
using reference::ReadFailure;
using reference::ReferenceReader;

// Nine significant digits tell apart any two different floats, and the bit pattern in hex backs
// them up: 1.5 gives "1.5[3fc00000]". Equal text therefore means equal bits, so 0 and -0 count as
// different values.
std::string FloatText(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  std::ostringstream o;
  o.precision(9);
  o << v << "[" << std::hex << bits << "]";
  return o.str();
}

// One line per read: S string, I integer, R real, B only blanks left; its
// value or error kind, the item's line, the line after it, and the end test.
template <class Reader, class Failure, class Kind, class Line>
std::string Run(Reader& reader, const std::string& plan, Kind kind, Line line) {
  std::ostringstream o;
  for (char op : plan) {
    o << op << " ";
    bool failed = false;
    try {
      switch (op) {
        case 'S': o << "[" + Visible(reader.ReadString()) + "]"; break;
        case 'I': o << std::to_string(reader.ReadInteger()); break;
        case 'R': o << FloatText(reader.ReadReal()); break;
        // In the reference reader this also moves past the blanks, so the end test printed below
        // can turn true here without a read.
        case 'B': o << (reader.OnlyBlanksLeft() ? "only blanks" : "more"); break;
      }
    } catch (const Failure& f) {
      // A failure doesn't end the plan: the next letter reads on from where the failed read
      // stopped, which checks how much it consumed.
      failed = true;
      o << "error " << int(kind(f)) << " line " << line(f);
    }
    // A failed read may have stopped before it noted an item line, as at the end of input, and B
    // starts no item, so neither prints one.
    if (!failed && op != 'B') o << " item line " << reader.item_line();
    o << " line " << reader.line() << (reader.AtEnd() ? " end" : "") << "\n";
  }
  return o.str();
}

std::string RunReal(const std::string& input, const std::string& plan, size_t buffer) {
  MemorySource source(input);
  ItemReader reader(source, buffer);
  // Failure appears only in the catch clause, so it can't be deduced and the template arguments
  // are spelled out.
  return Run<ItemReader, ScriptFailure>(
      reader, plan, [](const ScriptFailure& f) { return f.error().kind; },
      [](const ScriptFailure& f) { return f.error().line; });
}

std::string RunReference(const std::string& input, const std::string& plan) {
  ReferenceReader reader(input);
  return Run<ReferenceReader, ReadFailure>(
      reader, plan, [](const ReadFailure& f) { return f.kind; },
      [](const ReadFailure& f) { return f.line; });
}

struct Case {
  std::string input;
  std::string plan;
};

const std::vector<Case>& Cases() {
  // NUL bytes come in through Bytes, since a string built from a plain literal would stop at the
  // first one. "\x1A" is closed before "CD" and "34" because a hex escape takes every hex digit
  // that follows it.
  static const std::vector<Case> cases = {
      // Blanks that lead after a dropped LF or NUL.
      {"PRINT \"a\"\r\n\n  PRINT \"b\"\r\n", "SSB"},
      {"CENTER\r\n5\r\n\n   Hello\r\n", "SISB"},
      {"BUTTON\r\n 10 \r\n 10 \r\n 0 \r\n\n OK\r\n 1 \r\n", "SIIISIB"},
      {"BUTTON\r\n 10 \r\n 10 \r\n 0 \r\n" + Bytes({0}) + "  Hi\r\n 1 \r\n", "SIIISIB"},
      {"\n BOX", "SS"},
      {"\n \t x \r\n", "SS"},
      {"\n  x \t\r\n", "SS"},
      {Bytes({0, ' ', 0, ' ', 'a', ' ', 0}), "SS"},
      // The designer's records.
      {" 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n", "IIISIB"},
      {"BOX\r\n 10 \r\n 20 \r\n 300 \r\n 200 \r\n 1 \r\nTitle\r\n 7 \r\n 0 \r\n 15 \r\n 8 \r\n",
       "SIIIIISIIIIB"},
      {"BUTTON\r\n 545 \r\n 23 \r\n 0 \r\n\"Hello, world\"\r\n 7 \r\n", "SIIISIB"},
      // Quoted strings.
      {"\"Hello, world\"\r\n", "SS"},
      {"\"  Hi  \"  X\r\n", "SSS"},
      {"\"abc\r\nBEEP\r\nx\"\r\nNEXT", "SSS"},
      {"\"ABC\r\n", "SS"},
      {"\"A\",B", "SSS"},
      {"\"A\"\r\n\r\n", "SSS"},
      {"x\"A,B\"", "SSS"},
      {"\"5\" 6", "IIS"},
      {"\"\"", "SS"},
      {"\"" + Bytes({0}) + "\n\r\"", "SS"},
      // LF, NUL, CR and Ctrl-Z.
      {"AB\nCD\r\nEF", "SSS"},
      {"AB\n\rCD\r\n", "SS"},
      {"AB\n\r\rCD", "SSS"},
      {"AB\n\n\r\n\rCD\r", "SSS"},
      {"A\rB\r\rC\n\nD", "SSSSS"},
      {"A\r\n\rB", "SSS"},
      {"1\n2\r\n3\n\r4,\n\r5", "IIIII"},
      {"1 \n\r2", "III"},
      {Bytes({'1', 0, '2', ',', 0, '\r', '3'}), "IIII"},
      {"   \r\nX\r\n   ", "SSBS"},
      {"X\r\n\x1AJUNK\r\n", "SSS"},
      {"AB\x1A" "CD", "SS"},
      {"\"AB\x1A" "CD\"", "SS"},
      {"12\x1A" "34", "II"},
      {"\x1A", "BS"},
      {"", "BSIR"},
      {"\t5,1\t2,\t 5", "IIII"},
      {"1\t.\t5\tE\t1", "RR"},
      // Number forms.
      {" 2.5 , 3.5, -2.5, 2.6, 0.5, 1.5, -0.5, .6, 32766.5, -32768.5, 32767.5",
       "IIIIIIIIIII"},
      {"2.50000001, 2.4999999999999999999, 0.49999, 250E-2, 25E-1", "IIIII"},
      {"12abc, abc, 1.2.3, 1-2, +5, -, --5, -32768, 0012.5, 000, 0.000", "IIIIIIIIIII"},
      {"40000, 1E5, 99999.4, 1E-30, .000001, 1E99999999999999, 1E-99999999999999",
       "IIIIIII"},
      {"1E3, 1e3, 1D3, 1d+2, 35D-1, 1.5E, 1E+, 2E 5, E5, .E5, ., -.", "IIIIIIIIIIIII"},
      {"12!, 12#, 12&, 12%, 1.5!, 2.5#, -32768%, 32768%, 1E2!, 1.5&, 1.5%, 1E2&, 1E%",
       "IIIIIIIIIIIII"},
      {"40000&, 40000&, 40000%, 12 %, 0%, -0%, 00032767%, +%, -&", "IRRIIIIIII"},
      {"&H1F, &h7fff, &H8000, &HFFFF, &HffFF%, &H, &HZ, &O17, &17, &o777, &, &O8",
       "IIIIIIIIIIII"},
      {"&H10000, &HFFFF&, &H100000000, &O40000000000, &H000000001, &H10000%, -&H10",
       "IIRRIRI"},
      {"&HFFFF&, &HFFFFFFFF, &HFFFFFFFF&, &H10000, &O177777, &H80000000%, &H\t1",
       "RRRRRRI"},
      {"1.5, -0.1, 3.4E38, 3.4028235E38, 3.4028236E38, 1E39, 1E-50, 1.4E-45, -0, 0.1, "
       "16777217",
       "RRRRRRRRRRR"},
      {"-1E-60, 1E-40, 7E-46, 1.17549435E-38", "RRRR"},
      {"\n-\n5\n, \n&H\n5", "II"},
      {"SLEEP\r\n 1.5 \r\n", "SRB"},
  };
  return cases;
}

TEST(ReferenceReader, AgreesOnTheTable) {
  for (const Case& c : Cases()) {
    std::string want = RunReference(c.input, c.plan);
    // The reference text serves for all three sizes, as that reader has no buffer; where the
    // buffer ends must not change a result. EXPECT lets the remaining cases run after a mismatch.
    for (size_t buffer : {size_t(1), size_t(3), ItemReader::kBufferSize})
      EXPECT_EQ(RunReal(c.input, c.plan, buffer), want)
          << "input [" << Visible(c.input) << "] plan " << c.plan << " buffer " << buffer;
  }
}

// Small inputs drawn from the bytes that matter, with random read plans.
TEST(ReferenceReader, AgreesOnRandomInputs) {
  // Repeated characters come up more often: three CRs against one Ctrl-Z, which hides everything
  // after it and would leave little to compare if drawn often. Bytes supplies the NULs, which a
  // plain literal would end at.
  const std::string alphabet = std::string(",,,\"\"  \t\t\r\r\r\n\n\n") + Bytes({0, 0, 26}) +
                               "0123456789..EEDD&&HHOO++--%%##!!xaef'";
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  uint32_t seed = 20261224;
  auto next = [&] {
    // A linear congruential step, wrapping modulo 2^32. The low bits of such a sequence repeat
    // after short periods, so the low eight are dropped before the callers take remainders.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 4000; ++round) {
    std::string input;
    // The length is drawn once, from 0 to 23, so empty input can occur too.
    for (size_t i = next() % 24; i > 0; --i) input += alphabet[next() % alphabet.size()];
    std::string plan;
    // One to ten reads; S fills two of the five places and so is drawn about twice as often as I,
    // R or B.
    for (size_t i = 1 + next() % 10; i > 0; --i) plan += "SSIRB"[next() % 5];
    ASSERT_EQ(RunReal(input, plan, ItemReader::kBufferSize), RunReference(input, plan))
        << "input [" << Visible(input) << "] plan " << plan;
  }
}

}  // namespace
