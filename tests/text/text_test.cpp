// The text rules every reader shares: strict UTF-8, DOS's case rule, code
// page 437.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "text/ascii.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace text {
namespace {

// The accepted cases sit at the edges of each length: U+0080 and U+07FF take two bytes, U+0800 and
// U+FFFF three, U+10000 and U+10FFFF four. The refused ones tell two failures apart: kCutOff means
// the bytes so far were good but ran out, kMalformed that no further bytes could help. Empty input
// counts as malformed.
TEST(Utf8Test, DecodesWellFormedCharactersOnly) {
  struct Case {
    std::string bytes;
    Utf8Char::Kind kind;
    uint32_t code_point;  // kChar
    size_t length;        // kChar
  };
  // For example, E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. E0 9F BF would give 0x7FF, which
  // fits in two bytes, so it is overlong and refused. C3 followed by "(" is malformed, C3 alone is
  // cut off.
  const Case cases[] = {
      {"A", Utf8Char::kChar, 'A', 1},
      {std::string(1, '\0'), Utf8Char::kChar, 0, 1},
      {"\x7F", Utf8Char::kChar, 0x7F, 1},
      {"\xC2\x80", Utf8Char::kChar, 0x80, 2},
      {"\xC3\xA9x", Utf8Char::kChar, 0xE9, 2},
      {"\xDF\xBF", Utf8Char::kChar, 0x7FF, 2},
      {"\xE0\xA0\x80", Utf8Char::kChar, 0x800, 3},
      {"\xE2\x82\xAC", Utf8Char::kChar, 0x20AC, 3},
      {"\xED\x9F\xBF", Utf8Char::kChar, 0xD7FF, 3},
      {"\xEE\x80\x80", Utf8Char::kChar, 0xE000, 3},
      {"\xEF\xBF\xBF", Utf8Char::kChar, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", Utf8Char::kChar, 0x10000, 4},
      {"\xF0\x9F\x98\x80", Utf8Char::kChar, 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", Utf8Char::kChar, 0x10FFFF, 4},
      // Overlong forms, surrogates, beyond U+10FFFF, no lead byte.
      {"\xC0\x80", Utf8Char::kMalformed, 0, 0},
      {"\xC1\xBF", Utf8Char::kMalformed, 0, 0},
      {"\xE0\x80\xAF", Utf8Char::kMalformed, 0, 0},
      {"\xE0\x9F\xBF", Utf8Char::kMalformed, 0, 0},
      {"\xED\xA0\x80", Utf8Char::kMalformed, 0, 0},
      {"\xED\xBF\xBF", Utf8Char::kMalformed, 0, 0},
      {"\xF0\x8F\xBF\xBF", Utf8Char::kMalformed, 0, 0},
      {"\xF4\x90\x80\x80", Utf8Char::kMalformed, 0, 0},
      {"\xF5\x80\x80\x80", Utf8Char::kMalformed, 0, 0},
      {"\xFF", Utf8Char::kMalformed, 0, 0},
      {"\x80", Utf8Char::kMalformed, 0, 0},
      {"\xBF\xBF", Utf8Char::kMalformed, 0, 0},
      {"", Utf8Char::kMalformed, 0, 0},
      // A byte that does not continue the character.
      {"\xC3(", Utf8Char::kMalformed, 0, 0},
      {"\xE2\x82(", Utf8Char::kMalformed, 0, 0},
      {"\xF0\x9F\x98\xC3", Utf8Char::kMalformed, 0, 0},
      // The bytes end inside a character.
      {"\xC3", Utf8Char::kCutOff, 0, 0},
      {"\xE2\x82", Utf8Char::kCutOff, 0, 0},
      {"\xF0\x9F\x98", Utf8Char::kCutOff, 0, 0},
      {"\xE0", Utf8Char::kCutOff, 0, 0},
  };
  for (const Case& c : cases) {
    const Utf8Char got = DecodeUtf8(c.bytes);
    EXPECT_EQ(got.kind, c.kind) << testing::PrintToString(c.bytes);
    // The zeros in the other rows are fillers: code point and length are checked for whole
    // characters only.
    if (c.kind != Utf8Char::kChar) continue;
    EXPECT_EQ(got.code_point, c.code_point) << testing::PrintToString(c.bytes);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8Test, EveryCodePointEncodesAndDecodesBack) {
  for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;  // surrogates have no form
    std::string bytes;
    AppendUtf8(cp, bytes);
    const Utf8Char got = DecodeUtf8(bytes);
    // ASSERT stops at the first bad code point; EXPECT could print over a million failures.
    ASSERT_EQ(got.kind, Utf8Char::kChar) << std::hex << cp;
    ASSERT_EQ(got.code_point, cp);
    ASSERT_EQ(got.length, bytes.size());
    // The encoder must choose the shortest form: 0x7FF takes two bytes and 0x800 three.
    ASSERT_EQ(bytes.size(), cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u);
  }
}

TEST(AsciiTest, FoldsLettersOnly) {
  const std::string all = [] {
    std::string s;
    // Starts at 1, so index i holds code i + 1, the number the failure messages print.
    for (int c = 1; c < 256; ++c) s += char(c);
    return s;
  }();
  const std::string upper = AsciiUpper(all), lower = AsciiLower(all);
  for (size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    const bool small = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z';
    // Small and capital letters lie 32 apart: 'a' is 97 and 'A' 65. Bytes from 128 up must come
    // back unchanged.
    EXPECT_EQ(upper[i], small ? char(c - 32) : c) << i + 1;
    EXPECT_EQ(lower[i], capital ? char(c + 32) : c) << i + 1;
  }
  EXPECT_TRUE(AsciiSameFold("Temp.WEX", "temp.wex"));
  EXPECT_FALSE(AsciiSameFold("temp.wex", "temp.we"));
  // This pair and the next also differ by exactly 32, so a fold that merely ignored that bit would
  // wrongly match them.
  EXPECT_FALSE(AsciiSameFold("\xE9", "\xC9"));  // code page 437 letters stay
  EXPECT_FALSE(AsciiSameFold("[", "{"));          // not letters
  EXPECT_TRUE(AsciiStartsWithFold("print \"Hi\";", "PRINT"));
  EXPECT_TRUE(AsciiStartsWithFold("Print .;", "PRINT ."));
  // A text shorter than the prefix does not match, while an empty prefix matches whatever the
  // text.
  EXPECT_FALSE(AsciiStartsWithFold("PRIN", "PRINT"));
  EXPECT_TRUE(AsciiStartsWithFold("x", ""));
}

TEST(CodePage437Test, TableRoundTrip) {
  // The code -1 stands for a character with no code. U+00DF and U+03B2 share 0xE1, so going from
  // Unicode to a code and back need not return the same character.
  struct { uint32_t cp; int code; } cases[] = {
      {'A', 'A'}, {0x00E9, 0x82}, {0x00C7, 0x80}, {0x00FC, 0x81},
      {0x00DF, 0xE1}, {0x03B2, 0xE1}, {0x2591, 0xB0}, {0x2588, 0xDB},
      {0x00A0, 0xFF}, {0x25A0, 0xFE}, {0x263A, 1}, {0x2302, 127},
      {0x20AC, -1}, {0x4E00, -1},
  };
  for (auto c : cases) {
    auto got = UnicodeToCp437(c.cp);
    EXPECT_EQ(got ? int(*got) : -1, c.code) << std::hex << c.cp;
  }
  // Every code 128-255 is reachable.
  std::array<int, 256> hits{};
  // Characters that map below 128 are left out, such as U+263A, which gives 1. Shared codes like
  // 0xE1 are hit more than once, hence the check for at least one.
  for (uint32_t cp = 128; cp < 0x10000; ++cp)
    if (auto c = UnicodeToCp437(cp); c && *c >= 128) ++hits[*c];
  for (int c = 128; c < 256; ++c) EXPECT_GE(hits[size_t(c)], 1) << c;
}

// Every code but 0 and the three a diagnostic escapes stands for a
// character that turns back into it.
TEST(CodePage437Test, CodesShowCharactersThatTurnBackIntoThem) {
  for (int code = 1; code < 256; ++code) {
    // With these four left out, 251 codes are checked. A character that yields no code fails too,
    // as an empty result equals no number.
    if (code == '\r' || code == '\n' || code == '\t' || code == '\\') continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(code))), code) << code;
  }
}

// What the screen shows: the pictures of the control codes, an empty cell
// a blank.
TEST(CodePage437Test, ShownTextReadsAsItsCharacters) {
  // The length 5 keeps the zero byte inside the string, which would otherwise end after "A". The
  // five codes become "A", a blank, U+00E9, U+263A and U+2591.
  EXPECT_EQ(ShownCp437ToUtf8(std::string("A\0\x82\x01\xB0", 5)),
            "A \xC3\xA9\xE2\x98\xBA\xE2\x96\x91");
}

TEST(CodePage437Test, Utf8ToCp437DropsWhatItCannotShow) {
  EXPECT_EQ(Utf8ToCp437("caf\xC3\xA9"), "caf\x82");
  EXPECT_EQ(Utf8ToCp437("\xE2\x96\x91x"), "\xB0x");
  // The literal is split because the hex escape would otherwise take the "b" as another digit.
  EXPECT_EQ(Utf8ToCp437("a\xE2\x82\xAC" "b"), "ab");     // euro sign
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a");                  // cut off
  // Only the stray bytes go: the "(" after C3 does not continue the character and must survive as
  // text.
  EXPECT_EQ(Utf8ToCp437("\xFFz\xC3(x"), "z(x");          // stray bytes
  EXPECT_EQ(Utf8ToCp437("\xF0\x9F\x98\x80!"), "!");      // outside the BMP
}

}  // namespace
}  // namespace text
