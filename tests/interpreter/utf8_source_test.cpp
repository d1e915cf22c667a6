// UTF-8 scripts: the mark or --utf8 turns the text into code page 437.
#include "interpreter/utf8_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/fixtures.h"
#include "tests/support/pixels.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"
#include "interpreter/interpreter.h"
#include "interpreter/wexapro.h"

namespace interpreter {
namespace {

using script::ItemReader;
using script::MemorySource;
using script::ScriptFailure;

// The position in each replaced pair counts bytes of the decoded output, not of the input. In the
// case with characters of every length the four-byte character starts at input byte 6 after the
// mark, but is reported at 3.
struct Decoded {
  std::string bytes;
  std::vector<std::pair<int64_t, uint32_t>> replaced;
};

// The file, at most `most` bytes a read.
class ShortReads : public script::ByteSource {
 public:
  ShortReads(std::string data, size_t most) : data_(std::move(data)), most_(most) {}
  // Gives the smallest of the size asked for, the limit and what is left. At the end of the data
  // that is 0, which callers take as the end of the file.
  size_t Read(char* buffer, size_t size) override {
    size_t n = std::min({size, most_, data_.size() - pos_});
    data_.copy(buffer, n, pos_);
    pos_ += n;
    return n;
  }

 private:
  std::string data_;
  size_t most_, pos_ = 0;
};

// The two sizes are independent: read_size is what the caller asks of the decoder, file_read_size
// the most the decoder gets from the file at once. The default sets no limit.
Decoded Decode(const std::string& input, bool force, size_t read_size,
               size_t file_read_size = SIZE_MAX) {
  ShortReads inner(input, file_read_size);
  Decoded d;
  // The callback writes into d by reference, so d has to outlive the source.
  Utf8Source source(inner, force, [&](int64_t at, uint32_t cp) {
    d.replaced.emplace_back(at, cp);
  });
  std::string chunk(read_size, '\0');
  while (size_t n = source.Read(chunk.data(), read_size)) d.bytes.append(chunk, 0, n);
  return d;
}

TEST(Utf8Source, Cases) {
  struct Case {
    const char* name;
    std::string input;
    bool force;
    std::string want;
    std::vector<std::pair<int64_t, uint32_t>> replaced;
  };
  // Literals are split after an escape where the next letter could be a hex digit: the C of Caf
  // would otherwise join \xBF. Malformed input gives one question mark per byte, so the three
  // bytes of the overlong form give three reports.
  const Case cases[] = {
      {"no mark: bytes pass", "Caf\xC3\xA9\r\n", false, "Caf\xC3\xA9\r\n", {}},
      {"mark: decoded, mark dropped", "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x96\x88\r\n",
       false, "Caf\x82 \xDB\r\n", {}},
      {"--utf8 without the mark", "\xC3\xA9", true, "\x82", {}},
      {"no code page 437 form", "\xEF\xBB\xBF" "a\xE2\x82\xAC" "b", false, "a?b",
       {{1, 0x20AC}}},
      {"malformed bytes", "\xEF\xBB\xBF" "\xFF" "x\xC3", false, "?x?",
       {{0, Utf8Source::kMalformed + 0xFF}, {2, Utf8Source::kMalformed + 0xC3}}},
      {"overlong form", "\xE0\x80\xAF", true, "???",
       {{0, Utf8Source::kMalformed + 0xE0}, {1, Utf8Source::kMalformed + 0x80},
        {2, Utf8Source::kMalformed + 0xAF}}},
      {"only part of the mark", "\xEF\xBB", false, "\xEF\xBB", {}},
      {"characters of every length", "\xEF\xBB\xBF" "a\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80" "b",
       false, "a\x82\xDB?b", {{3, 0x1F600}}},
      {"empty", "", false, "", {}},
  };
  for (const Case& c : cases) {
    // All nine pairs of sizes must give the same bytes and reports, so neither a small buffer nor
    // a split character or mark may change the result.
    for (size_t read_size : {size_t(1), size_t(2), size_t(4096)}) {
      // The file's reads may stop inside a character.
      for (size_t file_read_size : {size_t(1), size_t(2), SIZE_MAX}) {
        Decoded d = Decode(c.input, c.force, read_size, file_read_size);
        EXPECT_EQ(d.bytes, c.want)
            << c.name << " reads of " << read_size << ", " << file_read_size;
        EXPECT_EQ(d.replaced, c.replaced)
            << c.name << " reads of " << read_size << ", " << file_read_size;
      }
    }
  }
}

// A source whose reads stop inside a character (a pipe, a slow disk): the
// character is still decoded whole.
TEST(Utf8Source, ReadsEndingInsideACharacter) {
  test_support::TrickleSource inner("\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x96\x88\xC3");
  std::vector<uint32_t> replaced;
  Utf8Source source(inner, false,
                    [&](int64_t, uint32_t cp) { replaced.push_back(cp); });
  std::string bytes, chunk(64, '\0');
  while (size_t n = source.Read(chunk.data(), chunk.size())) bytes.append(chunk, 0, n);
  EXPECT_EQ(bytes, "Caf\x82 \xDB?");
  // Only the last byte is reported. It begins a two-byte character, and that it is malformed shows
  // only when the file ends.
  EXPECT_EQ(replaced, std::vector<uint32_t>{Utf8Source::kMalformed + 0xC3});
}

// Played headless: the screen equals one drawn with the code page 437 text.
TEST(Utf8Source, PlayedScripts) {
  test_support::TempDir dir;
  const std::string body = "CENTER\r\n3\r\nCaf\xC3\xA9 \xE2\x82\xAC\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string shown;  // the text as code page 437
  };
  // Without decoding, the accented letter counts as two characters and the euro sign as three. The
  // text is then 9 long instead of 6 and starts in column 36 instead of 38, so the expected
  // screens differ in position too.
  const Case cases[] = {
      {"with the mark", "\xEF\xBB\xBF" + body, false, "Caf\x82 ?"},
      {"--utf8", body, true, "Caf\x82 ?"},
      {"no mark: code page 437", body, false, "Caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    dir.Write("s.wex", c.bytes);
    platform::Machine machine;
    test_support::ScriptedHost host(machine);
    // One key is supplied for the wait at the end of the run.
    host.AnswerKeyWaits(1);
    std::ostringstream err;
    ASSERT_EQ(RunWexapro(machine, (dir / "s.wex").string(), err, c.utf8), 0)
        << c.name << ": " << err.str();
    platform::Display want;
    StartScreen(want);
    CenterText(want, 3, c.shown);
    // The player prints an empty line when the script is over, so the expected screen needs one as
    // well.
    want.Print("", true);
    EXPECT_TRUE(test_support::SamePage(machine.display(), want)) << c.name;
  }
}

}  // namespace
}  // namespace interpreter
