// The record writer against the item reader: every record written reads
// back to the values it was made from.
#include "script/records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/item_reader.h"
#include "script/objects.h"
#include "tests/support/pixels.h"
#include "tests/support/print.h"

namespace script {
namespace {

using test_support::HexBytes;

// The string items of `bytes` as the reader gives them, up to the end.
std::vector<std::string> Strings(const std::string& bytes) {
  MemorySource source(bytes);
  ItemReader reader(source);
  std::vector<std::string> items;
  while (!reader.OnlyBlanksLeft()) items.push_back(reader.ReadString());
  return items;
}

TEST(Records, NumberLines) {
  EXPECT_EQ(FormatNumber(1234), " 1234 ");
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(-5), "-5 ");
  struct Case {
    int16_t value;
    const char* bytes;
  };
  for (Case c : {Case{0, " 0 \r\n"}, Case{7, " 7 \r\n"}, Case{100, " 100 \r\n"},
                 Case{639, " 639 \r\n"}, Case{32767, " 32767 \r\n"},
                 Case{-5, "-5 \r\n"}, Case{-32768, "-32768 \r\n"}})
    EXPECT_EQ(IntegerLine(c.value), c.bytes) << c.value;
  EXPECT_EQ(HexBytes(IntegerLine(7)), "20 37 20 0D 0A");
}

TEST(Records, NumberLinesReadBack) {
  std::string bytes;
  const std::vector<int16_t> values = {-32768, -32767, -1000, -1, 0,
                                       1,      7,      639,   9999, 32767};
  for (int16_t v : values) bytes += IntegerLine(v);
  MemorySource source(bytes);
  ItemReader reader(source);
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(reader.ReadInteger(), values[i]);
    EXPECT_EQ(reader.line(), int64_t(i) + 2);  // each line ended once
  }
  EXPECT_TRUE(reader.AtEnd());
}

// The caption lines: unchanged unless the reader would misread them.
TEST(Records, CaptionQuotingRule) {
  struct Case {
    const char* caption;
    const char* line;  // nullptr: refused
  };
  const Case cases[] = {
      {"OK", "OK\r\n"},
      {"", "\r\n"},
      {"My window", "My window\r\n"},
      {"a\"b", "a\"b\r\n"},        // a quote inside needs no quotes
      {"ends with \"", "ends with \"\r\n"},
      {"'note", "'note\r\n"},
      {"undob", "undob\r\n"},
      {"Hello, world", "\"Hello, world\"\r\n"},
      {",", "\",\"\r\n"},
      {" lead", "\" lead\"\r\n"},
      {"trail ", "\"trail \"\r\n"},
      {" ", "\" \"\r\n"},
      {" undob", "\" undob\"\r\n"},
      {"\tTab", "\"\tTab\"\r\n"},  // a leading tab is lost unquoted
      {"Tab\t", "Tab\t\r\n"},       // a trailing one stays
      // Beginning with a double quote: after one tab, which is not kept.
      {"\"quoted\"", "\t\"quoted\"\r\n"},
      {"\"", "\t\"\r\n"},
      {"\"Hi\" she said", "\t\"Hi\" she said\r\n"},
      {"\"'x", "\t\"'x\r\n"},
      {"\"a,b", nullptr},          // begins with a quote, holds a comma
      {"\"x ", nullptr},           // ... ends in a blank
      {"\" x", "\t\" x\r\n"},
      {"\t\"", nullptr},           // a quote and a leading tab
      {"a\"b,c", nullptr},         // a quote and a comma
      {" a\"b", nullptr},          // a quote and a leading blank
      {"a\"b ", nullptr},          // a quote and a trailing blank
      // Line ends end an unquoted item (an LF is dropped); quotes keep them.
      {"two\r\nlines", "\"two\r\nlines\"\r\n"},
      {"\r", "\"\r\"\r\n"},
      {"a\nb", "\"a\nb\"\r\n"},
      {"\"\n", nullptr},          // a quote and a line end
      {"a\"b\r", nullptr},
      {"end\x1a", nullptr},        // Ctrl-Z ends the script
  };
  for (const Case& c : cases) {
    if (c.line) {
      EXPECT_NE(FormOfCaption(c.caption), CaptionForm::kRefused) << c.caption;
      EXPECT_EQ(CaptionLine(c.caption), c.line) << c.caption;
      EXPECT_EQ(Strings(CaptionLine(c.caption)),
                std::vector<std::string>{c.caption})
          << c.caption;
    } else {
      EXPECT_EQ(FormOfCaption(c.caption), CaptionForm::kRefused) << c.caption;
      EXPECT_THROW(CaptionLine(c.caption), std::invalid_argument) << c.caption;
    }
  }
}

// Every caption of up to four characters from the ones the reader treats
// apart: a caption is written exactly when a line reads back as it, plain,
// quoted or after a tab, and then its line does.
TEST(Records, CaptionIsRefusedOnlyWhenNoFormReadsBack) {
  // NUL is dropped and Ctrl-Z ends the script wherever they stand.
  const std::string alphabet(" ,\"a'\t\r\n\0\x1a", 10);
  std::vector<std::string> captions = {""};
  for (size_t begin = 0, length = 1; length <= 4; ++length) {
    size_t end = captions.size();
    for (size_t i = begin; i < end; ++i)
      for (char c : alphabet) captions.push_back(captions[i] + c);
    begin = end;
  }
  int written = 0;
  for (const std::string& caption : captions) {
    const std::vector<std::string> want = {caption};
    const bool readable = Strings(TextLine(caption)) == want ||
                          Strings(TextLine("\"" + caption + "\"")) == want ||
                          Strings(TextLine("\t" + caption)) == want;
    if (FormOfCaption(caption) == CaptionForm::kRefused) {
      EXPECT_FALSE(readable) << "[" << caption << "] refused but readable";
    } else {
      EXPECT_EQ(Strings(CaptionLine(caption)), want) << "[" << caption << "]";
      ++written;
    }
  }
  EXPECT_GT(written, 3000);
}

const Window kWindows[] = {
    {7, 20, 60, 300, 200, "", 15, 0, 0, 1},
    {7, 300, 200, 20, 60, "Up left", 15, 0, 0, 1},
    {3, 0, 0, 639, 349, "Visual WexaBASIC", 15, 0, 1, 0},
    {-32768, 32767, -32768, 32767, -1, "Hello, world", -1, 32767, -32768, 2},
    {15, -1, -1, 0, 0, " lead", 0, 0, 0, 0},
    {0, 5, 5, 5, 5, "trail ", 14, 1, 1, 1},
    {1, 2, 3, 4, 5, "a\"b", 6, 7, 8, 9},
    {9, 8, 7, 6, 5, "'note", 4, 3, 2, 1},
    {7, 20, 60, 300, 200, "\"Quoted\" title", 15, 0, 0, 1},
};
const Button kButtons[] = {
    {100, 50, 0, "OK", 7},
    {0, 0, 0, "", 7},
    {-32768, 32767, -1, ",", 1},
    {32767, -32768, 1, " ", 0},
    {639, 349, 0, " undob", 7},
    {5, 6, 0, "a, b", 7},
    {1, 1, 0, "ends with \"", 1},
    {1, 1, 0, "\"", 1},
    {2, 2, 0, "\"Go\"", 7},
};

// All records in one script, read in order as the player reads them.
TEST(Records, ObjectsReadBackToTheSameValues) {
  std::string bytes;
  for (const Window& w : kWindows) bytes += Record(w);
  for (const Button& b : kButtons) bytes += Record(b);
  MemorySource source(bytes);
  ItemReader reader(source);
  for (const Window& w : kWindows) {
    EXPECT_EQ(reader.ReadString(), kWindowCommand);
    EXPECT_EQ(ReadWindow(reader), w);
  }
  for (const Button& b : kButtons) {
    EXPECT_EQ(reader.ReadString(), kButtonCommand);
    EXPECT_EQ(ReadButton(reader), b);
  }
  EXPECT_TRUE(reader.OnlyBlanksLeft());
}

TEST(Records, ObjectWithAnUnwritableCaptionHasNoRecord) {
  EXPECT_THROW(Record(Button{1, 2, 0, "\"x, y", 7}), std::invalid_argument);
  EXPECT_THROW(Record(Window{7, 1, 2, 3, 4, "a\"b, c", 15, 0, 0, 1}),
               std::invalid_argument);
}

}  // namespace
}  // namespace script
