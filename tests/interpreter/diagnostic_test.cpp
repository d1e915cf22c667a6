// The diagnostic line: one line of printable UTF-8 whatever the path and
// the script's text hold.
#include "interpreter/diagnostic.h"

#include <gtest/gtest.h>

namespace interpreter {
namespace {

TEST(Printable, EscapesWhatIsNotPrintableUtf8) {
  struct Case {
    std::string bytes, want;
  };
  const Case cases[] = {
      {"plain.wex", "plain.wex"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0esc\x1B" "del\x7F", 12), "nul\\x00esc\\x1Bdel\\x7F"},
      {"latin1 \xE9t\xE9", "latin1 \\xE9t\\xE9"},
      {"cut \xE2\x82", "cut \\xE2\\x82"},
      {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"beyond \xF4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
      {"C1 \xC2\x85", "C1 \\xC2\\x85"},
      {"separator \xE2\x80\xA8", "separator \\xE2\\x80\\xA8"},
      {"bidi \xE2\x80\xAE" "txt", "bidi \\xE2\\x80\\xAEtxt"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.bytes), c.want) << c.want;
}

// Code page 437 text (a UTF-8 script as the player reads it) comes out as
// the characters it shows.
TEST(Printable, CodePage437TextAsItsCharacters) {
  EXPECT_EQ(Printable("COLOUR\x82 \xC9\xCD\xBB \xE1 \x10\x7F", true),
            "COLOUR\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\x9F "
            "\xE2\x96\xBA\xE2\x8C\x82");
  EXPECT_EQ(Printable(std::string("a\r\n\t\\\0", 6), true), "a\\r\\n\\t\\\\\\x00");
}

TEST(FormatDiagnostic, OneLineWhateverThePathAndTheText) {
  EXPECT_EQ(FormatDiagnostic("talks/a\nb\xFF.wex",
                             {2, 3, true, "'COLOUR\x82' is not a command", true}),
            "talks/a\\nb\\xFF.wex:2:3: error: 'COLOUR\xC3\xA9' is not a command");
  EXPECT_EQ(FormatDiagnostic("caf\xC3\xA9.wex", {0, 0, false, "'\x82\x01'"}),
            "caf\xC3\xA9.wex: warning: '\\x82\\x01'");
}

}  // namespace
}  // namespace interpreter
