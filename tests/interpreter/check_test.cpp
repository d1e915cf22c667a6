// wexapro --check: small scripts and their exact diagnostics.
#include "interpreter/check.h"
#include "interpreter/utf8_source.h"
#include "interpreter/line_ends.h"
#include "tests/support/bytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace interpreter {
namespace {

using script::ItemReader;
using script::MemorySource;
using script::ScriptFailure;

std::string Check(const std::string& script, bool utf8 = false) {
  MemorySource source(script);
  std::string out;
  for (const Diagnostic& d : CheckScript(source, utf8))
    out += FormatDiagnostic("s", d) + "\n";
  return out;
}

struct Case {
  const char* name;
  std::string script;
  std::string want;
};

TEST(Check, Diagnostics) {
  const Case cases[] = {
      {"clean", "SCREEN\r\n9\r\n' fine\r\nCOLOR\r\n14, 1\r\nCLS\r\nBOX\r\n"
                "7, 10, 10, 300, 200, Window, 15, 0, 1, 0\r\nPRINT \"A\";\r\n",
       ""},
      {"LF only",
       "COLOR\n14, 1\nCENTER\n3\nHi\n",
       // "COLOR\n14" is one item, COLOR's arguments run to the end
       "s:1:1: error: Input past end of file: the file ends after 1 argument "
       "of COLOR\n"
       "s:1:6: warning: line ends are LF only: the player needs CR LF and reads "
       "this file as a few long items (wexapro --check --fix converts it)\n"},
      {"mixed line ends", "BEEP\r\nBEEP\nBEEP\r\n",
       "s:2:5: warning: mixed line ends: 1 end in LF alone, the first here; the "
       "player needs CR LF (wexapro --check --fix converts them)\n"},
      {"comment with a comma", "' TODO: fix colours, cls before slide 3\r\n",
       "s:1:1: warning: the comment ends at the comma; 'cls before slide 3' "
       "after it runs as CLS\n"},
      {"comment with a comma and no command after it", "' one, two\r\n",
       "s:1:1: warning: the comment ends at the comma; 'two' after it is "
       "skipped as no command\n"},
      {"PRINT with a comma in its quotes", "PRINT \"Customers: 1,204\"\r\n",
       "s:1:1: warning: this PRINT prints nothing (its item ends neither in \" "
       "nor in ;): it ended at a comma, which ends PRINT's text even inside "
       "quotes, and the rest is skipped (use CENTER, or LOCATE and PRINT "
       "pieces)\n"},
      {"PRINT without quote or semicolon", "PRINT Hello\r\n",
       "s:1:1: warning: this PRINT prints nothing (its item ends neither in \" "
       "nor in ;)\n"},
      {"misspelled keywords", "COLOUR\r\n14, 1\r\nCENTRE\r\n5\r\nBOXX\r\nSLEPP\r\n1\r\n",
       "s:1:1: warning: 'COLOUR' is not a command and is skipped with the items "
       "after it up to the next command; did you mean COLOR?\n"
       "s:3:1: warning: 'CENTRE' is not a command and is skipped with the items "
       "after it up to the next command; did you mean CENTER?\n"
       "s:5:1: warning: 'BOXX' is not a command and is skipped with the items "
       "after it up to the next command; did you mean BOX?\n"
       "s:6:1: warning: 'SLEPP' is not a command and is skipped with the items "
       "after it up to the next command; did you mean SLEEP?\n"},
      {"a shortened keyword", "CEN\r\n",
       "s:1:1: warning: 'CEN' is not a command and is skipped with the items "
       "after it up to the next command; keywords cannot be shortened: did you "
       "mean CENTER?\n"},
      {"a prefix is the keyword", "COLORFUL\r\n14, 1\r\n", ""},
      {"unquoted comma in a caption",
       "BUTTON\r\n100, 50, 0, Yes, please, 1\r\n",
       "s:2:18: warning: argument 5 of BUTTON is 'please': no digits, read as 0\n"
       "s:2:26: warning: '1' is not a command and is skipped with the items "
       "after it up to the next command; it looks like an argument left over "
       "from the BUTTON on line 1 (a text holding a comma must be in double "
       "quotes)\n"},
      {"a number where a command is expected", "BEEP\r\n3\r\n",
       "s:2:1: warning: '3' is not a command and is skipped with the items "
       "after it up to the next command; a number where a command is expected: "
       "an argument too many, or one a command before it did not take\n"},
      {"no digits", "COLOR\r\nabc, 1x\r\n",
       "s:2:1: warning: argument 1 of COLOR is 'abc': no digits, read as 0\n"},
      {"a comment where CENTER's text goes", "CENTER\r\n5 ' row five\r\n",
       "s:2:3: warning: CENTER's text '' row five' begins with ': no comment "
       "can stand here, it is printed\n"},
      {"input past end", "BOX\r\n7, 20, 60\r\n",
       "s:1:1: error: Input past end of file: the file ends after 3 arguments "
       "of BOX\n"},
      {"overflow", "LOCATE\r\n3, 99999\r\n",
       "s:2:4: error: Overflow: argument 2 of LOCATE, '99999', does not fit an "
       "integer (-32768 to 32767)\n"},
      {"type mismatch", "SLEEP\r\n1.5%\r\n",
       "s:2:1: error: Type mismatch: argument 1 of SLEEP, '1.5%', has a type "
       "that does not fit a single-precision number\n"},
      {"no such mode", "SCREEN\r\n5\r\n",
       "s:1:1: error: Illegal function call: SCREEN 5: no such mode (modes: 0, "
       "1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n"},
      {"colour for mode 9", "COLOR\r\n16, 0\r\n",
       "s:1:1: error: Illegal function call: COLOR 16, 0: mode 9 refuses it "
       "(foreground 0 to 15, background 0 to 63)\n"},
      {"colour for mode 13: one argument", "SCREEN\r\n13\r\nCOLOR\r\n200\r\nCOLOR\r\n256\r\n",
       "s:5:1: error: Illegal function call: COLOR 256: mode 13 refuses it "
       "(foreground 0 to 255, no background)\n"},
      {"LOCATE off the grid", "LOCATE\r\n0, 5\r\n",
       "s:1:1: error: Illegal function call: LOCATE row 0, column 5: mode 9 has "
       "rows 1 to 25 and columns 1 to 80\n"},
      {"CENTER row", "CENTER\r\n26\r\nx\r\n",
       "s:1:1: error: Illegal function call: CENTER row 26, a text of 1 "
       "character from column 40: mode 9 has rows 1 to 25 and columns 1 to "
       "80\n"},
      {"CENTER text too long", "CENTER\r\n2\r\n" + std::string(81, 'x') + "\r\n",
       "s:1:1: error: Illegal function call: CENTER row 2, a text of 81 "
       "characters from column 0: mode 9 has rows 1 to 25 and columns 1 to "
       "80\n"},
      {"drawing after a CLS without SCREEN",
       "CLS\r\nBOX\r\n7, 10, 10, 300, 200, W, 15, 0, 1, 0\r\n",
       "s:2:1: error: Illegal function call: BOX draws pixels, and mode 0 is a "
       "text mode (the CLS on line 1 returned to it: no SCREEN came before; "
       "begin the script with SCREEN 9)\n"},
      {"the check ends at the error", "SCREEN\r\n5\r\nCOLOUR\r\n",
       "s:1:1: error: Illegal function call: SCREEN 5: no such mode (modes: 0, "
       "1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n"},
      {"PRINT too short", "PRINT\";\r\n",
       "s:1:1: error: Illegal function call: this PRINT item is too short to "
       "hold its text\n"},
      {"BOX and BUTTON geometry",
       "BOX\r\n7, 700, 10, 800, 100, A, 15, 3, 0, 1\r\n"
       "BOX\r\n7, 10, 10, 10, 100, x, 15, 0, 0, 1\r\n"
       "BOX\r\n7, 10, 10, 50, 100, Much too long, 15, 0, 0, 1\r\n"
       "BUTTON\r\n-200, 10, 0, OK, 1\r\n",
       "s:1:1: warning: BOX lies wholly off the 640x350 screen\n"
       "s:2:30: warning: BOX's 8th argument is reserved and has no effect\n"
       "s:3:1: warning: BOX has zero width\n"
       "s:6:21: warning: the caption (104 pixels from x1 + 5) is wider than "
       "its window\n"
       "s:7:1: warning: BUTTON lies wholly off the 640x350 screen\n"},
      {"UTF-8 without the mark", "CENTER\r\n3\r\nCaf\xC3\xA9\r\n",
       "s:3:4: warning: UTF-8 text (1 character, the first here) in a script "
       "without the UTF-8 mark: it plays as code page 437; begin the file with "
       "the mark (EF BB BF) or play it with --utf8\n"},
      {"UTF-8 with the mark", "\xEF\xBB\xBF" "CENTER\r\n3\r\nCaf\xC3\xA9 \xE2\x82\xAC\r\n",
       "s:3:6: warning: U+20AC has no code page 437 form: shown as ?\n"},
      {"bytes after Ctrl-Z", "BEEP\r\n\x1A" "COLOUR\r\n",
       "s:2:1: warning: 8 bytes after Ctrl-Z (code 26), which ends the script: "
       "they are never read\n"},
      {"a binary chunk", std::string("BEEP\r\n\0\0\x01\x02", 10),
       "s:2:1: warning: '\\x01\\x02' is not a command and is skipped with the items "
       "after it up to the next command\n"
       "s:2:1: warning: 2 NUL bytes, the first here: this does not look like a "
       "script\n"},
      {"a UTF-8 script's text is quoted as written",
       "\xEF\xBB\xBFSCREEN\r\n9\r\nCOLOUR\xC3\xA9\r\n",
       "s:3:1: warning: 'COLOUR\xC3\xA9' is not a command and is skipped with "
       "the items after it up to the next command; did you mean COLOR?\n"},
      {"a near miss two letters longer than its keyword", "SCREEENN\r\n",
       "s:1:1: warning: 'SCREEENN' is not a command and is skipped with the "
       "items after it up to the next command; did you mean SCREEN?\n"},
      {"an item far longer than any keyword",
       "COLOUR" + std::string(1 << 20, 'R') + "\r\n",
       "s:1:1: warning: 'COLOUR" + std::string(34, 'R') + "...' is not a "
       "command and is skipped with the items after it up to the next "
       "command\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.script), c.want) << c.name;
  EXPECT_EQ(Check("CENTER\r\n3\r\nCaf\xC3\xA9 \xE2\x82\xAC\r\n", true),
            "s:3:6: warning: U+20AC has no code page 437 form: shown as ?\n")
      << "--utf8";
}

using test_support::TrickleSource;

// The line and column of the byte at `offset` by the reader's rule (a CR,
// a CR LF, an LF alone each end a line; none after Ctrl-Z), from the whole
// text.
std::string Where(const std::string& text, size_t offset) {
  int64_t line = 1;
  size_t start = 0;
  for (size_t i = 0; i < offset && text[i] != '\x1A'; ++i) {
    if (text[i] == '\r' || text[i] == '\n') start = i + 1;
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')))
      ++line;
  }
  return std::to_string(line) + ":" + std::to_string(offset - start + 1);
}

// The diagnostics found by looking at the bytes (line ends, NULs, UTF-8,
// Ctrl-Z, characters shown as ?) stand at their bytes' line and column,
// worked out from the whole text, however the reads cut it.
TEST(Check, ScanPositionsFollowTheLineEnds) {
  const char alphabet[] = {'\r', '\n', 'A', ' ', ',', '"', '\0', '\x1A',
                           '\xC3', '\xA9', '\xE2', '\x82', '\xAC'};
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1103515245 + 12345, seed >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::string text(1 + next() % 60, ' ');
    for (char& c : text) c = alphabet[next() % sizeof alphabet];
    const bool utf8 = round % 2 == 1;
    // What the reader gets, and where the decoder put in a "?".
    std::vector<size_t> replaced;
    std::string decoded;
    {
      MemorySource raw(text);
      Utf8Source source(raw, utf8, [&](int64_t at, uint32_t) {
        replaced.push_back(size_t(at));
      });
      char c;
      while (source.Read(&c, 1) == 1) decoded += c;
    }
    const size_t end = decoded.find('\x1A');
    const std::string before_end = decoded.substr(0, end);
    std::vector<std::string> want;
    auto first = [&](size_t at, const std::string& what) {
      if (at != std::string::npos) want.push_back(Where(decoded, at) + " " + what);
    };
    size_t lone_lf = std::string::npos;
    for (size_t i = 0; i < before_end.size() && lone_lf == std::string::npos; ++i)
      if (before_end[i] == '\n' && (i == 0 || before_end[i - 1] != '\r')) lone_lf = i;
    first(lone_lf, "LF");
    first(before_end.find('\0'), "NUL");
    if (!utf8) {
      // A lead (C3: one more byte, E2: two) and its continuation bytes.
      auto continues = [&](size_t i) {
        return i < before_end.size() && (uint8_t(before_end[i]) & 0xC0) == 0x80;
      };
      size_t lead = std::string::npos;
      for (size_t i = 0; i < before_end.size() && lead == std::string::npos; ++i)
        if ((before_end[i] == '\xC3' && continues(i + 1)) ||
            (before_end[i] == '\xE2' && continues(i + 1) && continues(i + 2)))
          lead = i;
      first(lead, "UTF-8");
    }
    if (end != std::string::npos && end + 1 < decoded.size()) first(end, "Ctrl-Z");
    for (size_t at : replaced) first(at, "?");

    TrickleSource source(text);
    std::vector<std::string> got;
    for (const Diagnostic& d : CheckScript(source, utf8)) {
      const std::string& m = d.message;
      const char* what = m.find("LF") != std::string::npos ? "LF"
                       : m.find("NUL bytes") != std::string::npos ? "NUL"
                       : m.find("UTF-8 text") != std::string::npos ? "UTF-8"
                       : m.find("Ctrl-Z") != std::string::npos ? "Ctrl-Z"
                       : m.find("shown as ?") != std::string::npos ? "?" : nullptr;
      if (what)
        got.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) +
                      " " + what);
    }
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << ::testing::PrintToString(text) << (utf8 ? " as UTF-8" : "");
  }
}

// Only the first diagnostics by position are kept, the others counted: the
// same as the first of them all, whichever order they were found in (the
// scan's after the checker's, a BOX's after its arguments').
TEST(Check, TheFirstDiagnosticsAreThoseOfTheWholeList) {
  std::string script = "\xEF\xBB\xBF' one\0\r\n";
  for (int i = 0; i < 60; ++i)
    script += "BEEP\r\n\xFF\r\nBOX\r\n7, 700, 10, 800, 100, A\xE2\x82\xAC, 15, 3, x, 1\r\n";
  script += "SCREEN\r\n5\r\n";
  MemorySource whole(script);
  const std::vector<Diagnostic> all = CheckScript(whole, false);
  ASSERT_GT(all.size(), 300u);
  for (size_t keep : {size_t(1), size_t(2), size_t(99), size_t(100), size_t(101), all.size()}) {
    MemorySource source(script);
    CheckSummary first = CheckScript(source, false, keep);
    EXPECT_EQ(first.first, std::vector<Diagnostic>(all.begin(), all.begin() + long(keep)))
        << keep;
    EXPECT_EQ(first.errors, 1) << keep;
    EXPECT_EQ(first.warnings, int64_t(all.size()) - 1) << keep;
  }
}

TEST(Check, LineEndFix) {
  EXPECT_EQ(LoneLineFeeds("a\nb\r\nc\rd\n\x1A\n"), 2);
  std::string out;
  EXPECT_EQ(LineEndFix().Convert("a\nb\r\nc\rd\n\x1A\n", &out), 2);
  EXPECT_EQ(out, "a\r\nb\r\nc\rd\r\n\x1A\n");
}

// In pieces as read: the same bytes and count as the whole at once, however
// the file is cut (a CR at the end of one piece and the LF at the start of
// the next is one CR LF; a Ctrl-Z ends the conversion for good).
TEST(Check, LineEndFixInPieces) {
  auto whole = [](const std::string& bytes, int64_t& n) {
    std::string out;
    n = 0;
    bool ended = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      ended = ended || bytes[i] == 26;
      if (!ended && bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
        out += '\r';
        ++n;
      }
      out += bytes[i];
    }
    return out;
  };
  std::mt19937 random(16);
  const char alphabet[] = {'\r', '\n', 'a', 26};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 40, ' ');
    for (char& c : bytes) c = alphabet[random() % (round % 7 == 0 ? 4 : 3)];
    int64_t want_n = 0;
    const std::string want = whole(bytes, want_n);
    LineEndFix fix;
    std::string out;
    int64_t n = 0;
    for (size_t at = 0; at < bytes.size();) {
      const size_t piece = std::min<size_t>(random() % 5, bytes.size() - at);
      n += fix.Convert(std::string_view(bytes).substr(at, piece), &out);
      at += piece;
    }
    ASSERT_EQ(out, want) << test_support::Visible(bytes);
    ASSERT_EQ(n, want_n) << test_support::Visible(bytes);
    EXPECT_EQ(LoneLineFeeds(bytes), want_n);
  }
}

// --check --fix on files: CR LF written in place, permissions kept, checked
// again; the summary and the exit status.
TEST(Check, RunCheckFixesAndSummarises) {
  namespace fs = std::filesystem;
  test_support::TempDir temp;
  const fs::path dir = temp.path();
  const std::string lf = (dir / "lf.wex").string();
  const std::string bad = (dir / "bad.wex").string();
  std::ofstream(lf, std::ios::binary) << "COLOR\n14, 1\nCENTER\n3\nHi\n";
  std::ofstream(bad, std::ios::binary) << "SCREEN\r\n5\r\n";
  ASSERT_EQ(::chmod(lf.c_str(), 0640), 0);

  std::ostringstream out;
  EXPECT_EQ(RunCheck({lf}, true, false, out), 0);
  EXPECT_EQ(out.str(), lf + ": fixed: 5 line ends now CR LF\n"
                            "1 script checked: 0 errors, 0 warnings\n");
  EXPECT_EQ(test_support::ReadFile(lf),
            "COLOR\r\n14, 1\r\nCENTER\r\n3\r\nHi\r\n");
  struct stat st;
  ASSERT_EQ(::stat(lf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "no temporary file left";

  std::ostringstream out2;
  EXPECT_EQ(RunCheck({lf, bad, (dir / "none.wex").string(), dir.string()},
                     false, false, out2), 1);
  EXPECT_EQ(out2.str(),
            bad + ":1:1: error: Illegal function call: SCREEN 5: no such mode "
                  "(modes: 0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n" +
            (dir / "none.wex").string() +
            ": error: cannot open it: No such file or directory\n" +
            dir.string() + ": error: is a folder, not a script\n"
            "4 scripts checked: 3 errors, 0 warnings\n");
}

// Names are found as the player finds them (".wex" added to a file name
// without a dot, case not minded); paths come out escaped, each diagnostic
// on one line; past the first 100 of a file a note counts the rest.
TEST(Check, RunCheckNamesPathsAndTheRest) {
  namespace fs = std::filesystem;
  test_support::TempDir temp;
  const std::string dir = temp.path().string() + "/";
  temp.Write("TEMP.WEX", "SCREEN\r\n5\r\n");
  temp.Write("notes", "BEEP\r\n");
  fs::create_directory(temp / "deck.wex");
  temp.Write("odd\nname\xFF.wex", "BEEP\nBEEP\n");
  std::string many;
  for (int i = 0; i < 150; ++i) many += "BEEP\r\n3\r\n";
  temp.Write("many.wex", many);

  std::ostringstream out;
  EXPECT_EQ(RunCheck({dir + "temp", dir + "notes", dir + "deck"}, false, false, out), 1);
  EXPECT_EQ(out.str(),
            dir + "TEMP.WEX:1:1: error: Illegal function call: SCREEN 5: no "
                  "such mode (modes: 0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n" +
            dir + "notes: error: the player opens " + dir + "notes.wex for "
                  "this name (a file name without a dot gets .wex), and there "
                  "is none\n" +
            dir + "deck: error: is a folder, not a script\n"
                  "3 scripts checked: 3 errors, 0 warnings\n");

  std::ostringstream fixed;
  EXPECT_EQ(RunCheck({dir + "odd\nname\xFF"}, true, false, fixed), 0);
  EXPECT_EQ(fixed.str(), dir + "odd\\nname\\xFF.wex: fixed: 2 line ends now CR LF\n"
                               "1 script checked: 0 errors, 0 warnings\n");
  std::ostringstream odd;
  temp.Write("odd\nname\xFF.wex", "BEEP\nBEEP\r\n");
  EXPECT_EQ(RunCheck({dir + "odd\nname\xFF.wex"}, false, false, odd), 0);
  EXPECT_EQ(odd.str(), dir + "odd\\nname\\xFF.wex:1:5: warning: mixed line ends: 1 "
                             "end in LF alone, the first here; the player needs "
                             "CR LF (wexapro --check --fix converts them)\n"
                             "1 script checked: 0 errors, 1 warning\n");

  std::ostringstream rest;
  EXPECT_EQ(RunCheck({dir + "many"}, false, false, rest), 0);
  const std::string lines = rest.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 102);
  EXPECT_EQ(lines.substr(lines.find(dir + "many.wex:200:1:")),
            dir + "many.wex:200:1: warning: '3' is not a command and is skipped "
                  "with the items after it up to the next command; a number where "
                  "a command is expected: an argument too many, or one a command "
                  "before it did not take\n" +
            dir + "many.wex: note: 50 more diagnostics not shown\n"
                  "1 script checked: 0 errors, 150 warnings\n");
}

}  // namespace
}  // namespace interpreter
