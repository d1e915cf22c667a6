// wexapro --check: small scripts and their exact diagnostics.
#include "interpreter/check.h"
#include "interpreter/line_ends.h"
#include "interpreter/utf8_source.h"
#include "interpreter/wexapro.h"
#include "platform/machine.h"
#include "tests/support/bytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <tuple>

namespace interpreter {
namespace {

using script::ItemReader;
using script::MemorySource;
using script::ScriptFailure;

// Runs the checker over a script held in memory and joins the formatted diagnostics, one after
// another, into a single string. A diagnostic's notes come out on lines of their own within its
// formatted text, so a comparison with the result covers order, positions, notes and wording at
// once. A clean script gives the empty string. The fixed name "s" stands where a file's path
// would.
std::string Check(const std::string& script, bool utf8 = false) {
  MemorySource source(script);
  std::string out;
  // FormatDiagnostic leaves off the last line end, even when notes follow the first line, so it is
  // added here.
  for (const Diagnostic& d : CheckScript(source, utf8))
    out += FormatDiagnostic("s", d) + "\n";
  return out;
}

// Joins n copies of a unit that may be several bytes long. The fill constructor of std::string
// repeats only one char, and a character such as the two bytes C3 A9 would not fit it. An n of
// zero or less gives an empty string.
std::string Repeated(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// One script and the whole output expected for it. The script is a std::string, not a char
// pointer, so that it can hold NUL bytes: the binary chunk case passes its length, 10, to keep the
// four bytes after BEEP and its CR LF.
struct Case {
  const char* name;
  std::string script;
  std::string want;
};

// Compares complete outputs, so a diagnostic too many, one missing or two in another order fails a
// case. Positions are line and column counted from 1, at the item's first byte after its leading
// blanks: in "100, 50, 0, Yes, please, 1" the fifth item stands at column 18 and the sixth at 26.
TEST(Check, Diagnostics) {
  // Without a SCREEN the mode is 9, yet a CLS with no SCREEN before it goes to text mode 0. The
  // mode 9 screen is 640x350, so a BOX to 639, 349 fits and one to 650, 360 does not; a BUTTON at
  // x 600 with width 69 ends past the edge too. A caption counts 8 pixels a character: "Much too
  // long" has 13, hence 104. The expected CENTER columns agree with 41 less half the length
  // rounded up: 1 character gives 40, 81 and 82 give 0. A quoted item is cut to 40 characters and
  // "...".
  const Case cases[] = {
      {"clean", "SCREEN\r\n9\r\n' fine\r\nCOLOR\r\n14, 1\r\nCLS\r\nBOX\r\n"
                "7, 10, 10, 300, 200, Window, 15, 0, 1, 0\r\nPRINT \"A\";\r\n",
       ""},
      {"LF only: the cause first, what follows from it folded",
       "COLOR\n14, 1\nCENTER\n3\nHi\n",
       // "COLOR\n14" is one item, COLOR's arguments run to the end
       "s:1:6: warning: line ends are LF only: the player needs CR LF and reads "
       "this file as a few long items (wexapro --check --fix converts it)\n"
       "s: note: 1 more diagnostic follows from the line ends (1 error, 0 "
       "warnings): run wexapro --check --fix, then check again\n"},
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
      {"PRINT without quotes", "PRINT Hello\r\n",
       "s:1:1: warning: this PRINT prints nothing: its text has no quotes "
       "(write PRINT \"Hello\", or PRINT \"Hello\"; to stay on the line)\n"},
      {"PRINT without text", "PRINT\r\n",
       "s:1:1: warning: this PRINT prints nothing: it has no text (write PRINT "
       "\"text\", or PRINT . for a line end)\n"},
      {"PRINT without its closing quote", "PRINT \"Hello\r\n",
       "s:1:1: warning: this PRINT prints nothing: its text lacks the closing "
       "quote\n"},
      {"PRINT with something after its quote", "PRINT \"x\"y\r\n",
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
      // An error stands at its own item, with its command in a note.
      {"overflow", "LOCATE\r\n3, 99999\r\n",
       "s:2:4: error: Overflow: argument 2 of LOCATE, '99999', does not fit an "
       "integer (-32768 to 32767)\n"
       "s:1:1: note: the LOCATE it belongs to\n"},
      {"type mismatch", "SLEEP\r\n1.5%\r\n",
       "s:2:1: error: Type mismatch: argument 1 of SLEEP, '1.5%', has a type "
       "that does not fit a single-precision number\n"
       "s:1:1: note: the SLEEP it belongs to\n"},
      {"no such mode", "SCREEN\r\n5\r\n",
       "s:2:1: error: Illegal function call: SCREEN 5: no such mode (modes: 0, "
       "1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n"
       "s:1:1: note: the SCREEN it belongs to\n"},
      {"foreground for mode 9", "COLOR\r\n16, 0\r\n",
       "s:2:1: error: Illegal function call: COLOR 16, 0: mode 9 refuses it "
       "(foreground 0 to 15, background 0 to 63)\n"
       "s:1:1: note: the COLOR it belongs to\n"},
      {"background for mode 9", "COLOR\r\n1, 99\r\n",
       "s:2:4: error: Illegal function call: COLOR 1, 99: mode 9 refuses it "
       "(foreground 0 to 15, background 0 to 63)\n"
       "s:1:1: note: the COLOR it belongs to\n"},
      {"colour for mode 13: one argument", "SCREEN\r\n13\r\nCOLOR\r\n200\r\nCOLOR\r\n256\r\n",
       "s:6:1: error: Illegal function call: COLOR 256: mode 13 refuses it "
       "(foreground 0 to 255, no background)\n"
       "s:5:1: note: the COLOR it belongs to\n"},
      {"LOCATE row", "LOCATE\r\n0, 5\r\n",
       "s:2:1: error: Illegal function call: LOCATE row 0, column 5: mode 9 has "
       "rows 1 to 25 and columns 1 to 80\n"
       "s:1:1: note: the LOCATE it belongs to\n"},
      {"LOCATE column", "LOCATE\r\n3, 81\r\n",
       "s:2:4: error: Illegal function call: LOCATE row 3, column 81: mode 9 "
       "has rows 1 to 25 and columns 1 to 80\n"
       "s:1:1: note: the LOCATE it belongs to\n"},
      {"CENTER row", "CENTER\r\n26\r\nx\r\n",
       "s:2:1: error: Illegal function call: CENTER row 26, a text of 1 "
       "character from column 40: mode 9 has rows 1 to 25 and columns 1 to "
       "80\n"
       "s:1:1: note: the CENTER it belongs to\n"},
      {"CENTER text too long", "CENTER\r\n2\r\n" + std::string(81, 'x') + "\r\n",
       "s:3:1: error: Illegal function call: CENTER row 2, a text of 81 "
       "characters from column 0: mode 9 has rows 1 to 25 and columns 1 to "
       "80\n"
       "s:1:1: note: the CENTER it belongs to\n"},
      {"drawing after a CLS without SCREEN",
       "CLS\r\nBOX\r\n7, 10, 10, 300, 200, W, 15, 0, 1, 0\r\n",
       "s:2:1: error: Illegal function call: BOX draws pixels, and mode 0 is a "
       "text mode (the CLS on line 1 returned to it: no SCREEN came before; "
       "begin the script with SCREEN 9)\n"},
      {"PRINT too short", "PRINT\";\r\n",
       "s:1:1: error: Illegal function call: this PRINT item is too short to "
       "hold its text\n"},
      {"BOX and BUTTON partly off the screen",
       "BOX\r\n7, -10, -5, 100, 100, W, 15, 0, 0, 1\r\n"
       "BOX\r\n7, 600, 300, 650, 360, W, 15, 0, 0, 1\r\n"
       "BUTTON\r\n600, 10, 0, OK, 7\r\nBUTTON\r\n-5, 340, 0, OK, 7\r\n"
       "BOX\r\n3, 0, 0, 639, 349, Whole screen, 15, 0, 1, 0\r\n",
       "s:1:1: warning: BOX runs off the left and top edges of the 640x350 "
       "screen (x1 -10, y1 -5): that part is not drawn\n"
       "s:3:1: warning: BOX runs off the right and bottom edges of the 640x350 "
       "screen (x2 650, y2 360): that part is not drawn\n"
       "s:5:1: warning: BUTTON runs off the right edge of the 640x350 screen "
       "(x 600 + width 69): that part is not drawn\n"
       "s:7:1: warning: BUTTON runs off the left and bottom edges of the "
       "640x350 screen (x -5, y 340 + height 24): that part is not drawn\n"},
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
      {"UTF-8 without the mark: one diagnostic, first, naming the character",
       "BEEP\r\n3\r\nCENTER\r\n3\r\nCaf\xC3\xA9 cr\xC3\xA8me\r\n",
       "s:5:4: warning: UTF-8 text in a script without the UTF-8 mark: '\xC3\xA9' "
       "here, the first of 2 characters, shows as '\u251C\u2310', its bytes in "
       "code page 437; begin the file with the mark (EF BB BF) or play it with "
       "--utf8\n"
       "s:2:1: warning: '3' is not a command and is skipped with the items "
       "after it up to the next command; a number where a command is expected: "
       "an argument too many, or one a command before it did not take\n"},
      {"what only the UTF-8 bytes cause says so",
       "CENTER\r\n2\r\n" + Repeated("\xC3\xA9", 41) + "\r\n",
       "s:3:1: warning: UTF-8 text in a script without the UTF-8 mark: '\xC3\xA9' "
       "here, the first of 41 characters, shows as '\u251C\u2310', its bytes in "
       "code page 437; begin the file with the mark (EF BB BF) or play it with "
       "--utf8\n"
       "s:3:1: error: Illegal function call: CENTER row 2, a text of 82 "
       "characters from column 0: mode 9 has rows 1 to 25 and columns 1 to 80\n"
       "s:1:1: note: the CENTER it belongs to\n"
       "s:3:1: note: it follows from the UTF-8 text without the mark: counted "
       "in characters, the text fits\n"},
      {"UTF-8 with the mark", "\xEF\xBB\xBF" "CENTER\r\n3\r\nCaf\xC3\xA9 \xE2\x82\xAC\r\n",
       "s:3:6: warning: U+20AC has no code page 437 form: shown as ?\n"},
      {"bytes after Ctrl-Z", "BEEP\r\n\x1A" "COLOUR\r\n",
       "s:2:1: warning: 8 bytes after Ctrl-Z (code 26), which ends the script: "
       "they are never read\n"},
      {"no character after Ctrl-Z is shown", "\xEF\xBB\xBF" "BEEP\r\n\x1A\xFF\r\n",
       "s:2:1: warning: 3 bytes after Ctrl-Z (code 26), which ends the script: "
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
  // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it; the name tells
  // which row failed.
  for (const Case& c : cases) EXPECT_EQ(Check(c.script), c.want) << c.name;
  // The same text as in the marked case but without the mark, decoded because of the flag. The
  // column counts decoded characters: the accented letter is two bytes in the file and one
  // character here, so the euro sign stands at column 6, not 7.
  EXPECT_EQ(Check("CENTER\r\n3\r\nCaf\xC3\xA9 \xE2\x82\xAC\r\n", true),
            "s:3:6: warning: U+20AC has no code page 437 form: shown as ?\n")
      << "--utf8";
}

// A command short of arguments takes the next command's item: told at the
// command, with the item it took; the command taken is checked as well (a
// hypothesis: the player does not run it, so what it would do wrong is a
// warning), up to an item the player would run.
TEST(Check, ACommandShortOfArguments) {
  // A command name taken as a number reads as 0, which is why LOCATE 5 followed by PRINT fails
  // with column 0. In the second case BOX takes BUTTON as argument 5 and 100, 50, 0, OK, 7 as
  // arguments 6 to 10; the 8 and Nine left over get no warning of their own. In the last case
  // SCREEN is swallowed, so mode 9 stays and the final COLOR still needs two arguments; in mode 13
  // its single 200 would have been enough.
  const Case cases[] = {
      {"its last argument takes the next command, which is checked too",
       "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n1, 400, 200, 700, 380, Off, 15, 0, 1, 0\r\n",
       "s:1:1: warning: BUTTON has 4 of its 5 arguments: it takes the next "
       "command, 'BOX' on line 3, as its outline (argument 5)\n"
       "s:3:1: note: the item it takes\n"
       "s:3:1: warning: BOX runs off the right and bottom edges of the 640x350 "
       "screen (x2 700, y2 380): that part is not drawn\n"
       "s:1:1: note: the player does not run this BOX: the BUTTON here takes it "
       "as its outline (argument 5)\n"},
      {"an argument before its last: the rest are the next command's",
       "BOX\r\n7, 10, 10, 300\r\nBUTTON\r\n100, 50, 0, OK, 7, 8, Nine\r\n"
       "COLOUR\r\nBEEP\r\n",
       "s:1:1: warning: BOX has 4 of its 10 arguments: it takes the next "
       "command, 'BUTTON' on line 3, as its y2 (argument 5), and the items after "
       "it as the rest\n"
       "s:3:1: note: the item it takes\n"
       "s:5:1: warning: 'COLOUR' is not a command and is skipped with the items "
       "after it up to the next command; did you mean COLOR?\n"},
      {"a text argument takes a command written as one",
       "CENTER\r\n5\r\nBEEP\r\nCOLOR\r\n1, 2\r\n",
       "s:1:1: warning: CENTER has 1 of its 2 arguments: it takes the next "
       "command, 'BEEP' on line 3, as its text (argument 2)\n"
       "s:3:1: note: the item it takes\n"},
      {"texts that only begin like a command are texts",
       "CENTER\r\n6\r\nColorful sunset\r\nCENTER\r\n7\r\nPrint this\r\n"
       "BUTTON\r\n10, 10, 0, Beep, 7\r\nBOX\r\n7, 10, 40, 200, 100, PRINT  COLOR, 15, 0, 1, 1\r\n",
       ""},
      {"the short command fails: the error says why",
       "LOCATE\r\n5\r\nPRINT \"Hi\"\r\nBEEP\r\n",
       "s:3:1: error: Illegal function call: LOCATE row 5, column 0: mode 9 has "
       "rows 1 to 25 and columns 1 to 80; LOCATE has 1 of its 2 arguments: it "
       "takes the next command, 'PRINT \"Hi\"' on line 3, as its column "
       "(argument 2)\n"
       "s:1:1: note: the LOCATE it belongs to\n"},
      {"the short command fails at another item",
       "BOX\r\n7, 10, 10, 300\r\nBUTTON\r\n100, 99999, 0, OK, 7\r\n",
       "s:4:6: error: Overflow: argument 7 of BOX, '99999', does not fit an "
       "integer (-32768 to 32767); BOX has 4 of its 10 arguments: it takes the "
       "next command, 'BUTTON' on line 3, as its y2 (argument 5), and the items "
       "after it as the rest\n"
       "s:1:1: note: the BOX it belongs to\n"
       "s:3:1: note: the item it takes\n"},
      {"the command taken would fail: a warning, since the player reads on",
       "BUTTON\r\n1, 2, 0, OK\r\nLOCATE\r\n30, 5\r\n",
       "s:1:1: warning: BUTTON has 4 of its 5 arguments: it takes the next "
       "command, 'LOCATE' on line 3, as its outline (argument 5)\n"
       "s:3:1: note: the item it takes\n"
       "s:4:1: warning: Illegal function call: LOCATE row 30, column 5: mode 9 "
       "has rows 1 to 25 and columns 1 to 80; once the BUTTON on line 1 has its "
       "own outline, this stops the player\n"
       "s:3:1: note: the LOCATE it belongs to\n"
       "s:1:1: note: the player does not run this LOCATE: the BUTTON here takes "
       "it as its outline (argument 5)\n"},
      {"the command taken is short itself",
       "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 10, 10\r\nBEEP\r\n",
       "s:1:1: warning: BUTTON has 4 of its 5 arguments: it takes the next "
       "command, 'BOX' on line 3, as its outline (argument 5)\n"
       "s:3:1: note: the item it takes\n"
       "s:3:1: warning: BOX has 3 of its 10 arguments before the next command, "
       "'BEEP' on line 5\n"
       "s:1:1: note: the player does not run this BOX: the BUTTON here takes it "
       "as its outline (argument 5)\n"},
      {"an item of the command taken that the player runs ends it",
       // The player runs the caption Cls: the BOX after it fails in text mode.
       "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n1, 2, 3, 4, 5, Cls, 15, 0, 1, 0\r\n"
       "BOX\r\n7, 10, 10, 100, 100, W, 15, 0, 0, 1\r\n",
       "s:1:1: warning: BUTTON has 4 of its 5 arguments: it takes the next "
       "command, 'BOX' on line 3, as its outline (argument 5)\n"
       "s:3:1: note: the item it takes\n"
       "s:5:1: error: Illegal function call: BOX draws pixels, and mode 0 is a "
       "text mode (the CLS on line 4 returned to it: no SCREEN came before; "
       "begin the script with SCREEN 9)\n"},
      {"a command taken that would change the mode is not checked",
       "COLOR\r\n14\r\nSCREEN\r\n13\r\nCOLOR\r\n200\r\n",
       "s:1:1: warning: COLOR has 1 of its 2 arguments: it takes the next "
       "command, 'SCREEN' on line 3, as its background (argument 2)\n"
       "s:3:1: note: the item it takes\n"
       "s:5:1: error: Input past end of file: the file ends after 1 argument "
       "of COLOR\n"},
  };
  // The expected text holds the notes as well, so a case also pins which command is named as the
  // taker and which as the one taken.
  for (const Case& c : cases) EXPECT_EQ(Check(c.script), c.want) << c.name;
}

// After an error the check goes on with the next item read as a command;
// what may follow from the error has a note that says so.
TEST(Check, AfterAnError) {
  // The note "it may follow from this error" must stop where the influence stops. In the second
  // case BOX fails at 99999, so 10 and W are read as commands and carry the note, while the 3
  // after the BEEP that did run does not. In the third the refused SCREEN 31 leaves the CLS to go
  // to mode 0, so the first LOCATE carries the note; PRINT x does not depend on the mode, and
  // after the SCREEN 9 that works the same LOCATE error stands alone.
  const Case cases[] = {
      {"errors in a row, each on its own",
       "COLOR\r\n99, 1\r\nSCREEN\r\n5\r\nCOLOUR\r\nBOX\r\n7, 1, 2\r\n",
       "s:2:1: error: Illegal function call: COLOR 99, 1: mode 9 refuses it "
       "(foreground 0 to 15, background 0 to 63)\n"
       "s:1:1: note: the COLOR it belongs to\n"
       "s:4:1: error: Illegal function call: SCREEN 5: no such mode (modes: 0, "
       "1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n"
       "s:3:1: note: the SCREEN it belongs to\n"
       "s:5:1: warning: 'COLOUR' is not a command and is skipped with the items "
       "after it up to the next command; did you mean COLOR?\n"
       "s:6:1: error: Input past end of file: the file ends after 3 arguments "
       "of BOX\n"},
      {"the arguments a failing command did not read are read as commands",
       "BOX\r\n7, 99999, 10, 300, 200, W, 15, 0, 1, 0\r\nBEEP\r\n3\r\n",
       "s:2:4: error: Overflow: argument 2 of BOX, '99999', does not fit an "
       "integer (-32768 to 32767)\n"
       "s:1:1: note: the BOX it belongs to\n"
       "s:2:11: warning: '10' is not a command and is skipped with the items "
       "after it up to the next command; a number where a command is expected: "
       "an argument too many, or one a command before it did not take\n"
       "s:2:4: note: it may follow from this error\n"
       "s:2:25: warning: 'W' is not a command and is skipped with the items "
       "after it up to the next command\n"
       "s:2:4: note: it may follow from this error\n"
       "s:4:1: warning: '3' is not a command and is skipped with the items "
       "after it up to the next command; a number where a command is expected: "
       "an argument too many, or one a command before it did not take\n"},
      {"a refused SCREEN keeps the mode: what the mode decides may follow",
       "SCREEN\r\n31\r\nCLS\r\nLOCATE\r\n30, 1\r\nPRINT x\r\nSCREEN\r\n9\r\n"
       "LOCATE\r\n30, 1\r\n",
       "s:2:1: error: Illegal function call: SCREEN 31: no such mode (modes: 0, "
       "1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n"
       "s:1:1: note: the SCREEN it belongs to\n"
       "s:5:1: error: Illegal function call: LOCATE row 30, column 1: mode 0 "
       "has rows 1 to 25 and columns 1 to 80\n"
       "s:4:1: note: the LOCATE it belongs to\n"
       "s:2:1: note: it may follow from this error\n"
       "s:6:1: warning: this PRINT prints nothing: its text has no quotes "
       "(write PRINT \"x\", or PRINT \"x\"; to stay on the line)\n"
       "s:10:1: error: Illegal function call: LOCATE row 30, column 1: mode 9 "
       "has rows 1 to 25 and columns 1 to 80\n"
       "s:9:1: note: the LOCATE it belongs to\n"},
  };
  // Exact comparison matters here for what is absent too: a note added to an unrelated diagnostic
  // fails the case.
  for (const Case& c : cases) EXPECT_EQ(Check(c.script), c.want) << c.name;
}

// The deck a new user wrote with six mistakes: all six in one pass, in file
// order, each where it is, and the status says there are errors.
TEST(Check, SixMistakesInOnePass) {
  // The deck is used twice, first through CheckScript for the positions and then from a file
  // through RunCheck for the printed report and the status.
  const std::string deck =
      "' deck, by me\r\nSCREEN\r\n9\r\nCOLOR\r\n16, 1\r\nLOCATE\r\n30, 5\r\n"
      "PRINT Hello\r\nBUTTON\r\n100, 200, 0, OK\r\nBOX\r\n"
      "1, 400, 200, 700, 380, Off, 15, 0, 1, 0\r\n";
  MemorySource source(deck);
  // Line, column and whether it is an error. Leaving the messages out keeps this half of the test
  // about order and place; the report below covers the words.
  std::vector<std::tuple<int64_t, int64_t, bool>> where;
  for (const Diagnostic& d : CheckScript(source, false))
    where.emplace_back(d.line, d.column, d.error);
  const std::vector<std::tuple<int64_t, int64_t, bool>> want = {
      {1, 1, false},   // the comment ends at the comma
      {5, 1, true},    // COLOR 16: its foreground
      {7, 1, true},    // LOCATE 30: its row
      {8, 1, false},   // PRINT Hello: no quotes
      {9, 1, false},   // BUTTON short: it takes BOX as its outline
      {11, 1, false},  // the BOX runs off the screen
  };
  EXPECT_EQ(where, want);

  // TempDir must outlive the RunCheck call, which reads the script from disk by its path.
  test_support::TempDir temp;
  temp.Write("deck.wex", deck);
  const std::string path = (temp / "deck.wex").string();
  std::ostringstream out;
  // Status 1 comes from the two errors. Warnings alone leave it at 0, as the script with 150 of
  // them in RunCheckNamesPathsAndTheRest shows.
  EXPECT_EQ(RunCheck({path}, false, false, out), 1);
  // The summary counts diagnostics, not printed lines: the notes are left out, so the 2 errors and
  // 4 warnings are the six entries of the list above.
  EXPECT_EQ(out.str(),
            path + ":1:1: warning: the comment ends at the comma; 'by me' after "
                   "it is skipped as no command\n" +
            path + ":5:1: error: Illegal function call: COLOR 16, 1: mode 9 "
                   "refuses it (foreground 0 to 15, background 0 to 63)\n" +
            path + ":4:1: note: the COLOR it belongs to\n" +
            path + ":7:1: error: Illegal function call: LOCATE row 30, column 5: "
                   "mode 9 has rows 1 to 25 and columns 1 to 80\n" +
            path + ":6:1: note: the LOCATE it belongs to\n" +
            path + ":8:1: warning: this PRINT prints nothing: its text has no "
                   "quotes (write PRINT \"Hello\", or PRINT \"Hello\"; to stay on "
                   "the line)\n" +
            path + ":9:1: warning: BUTTON has 4 of its 5 arguments: it takes the "
                   "next command, 'BOX' on line 11, as its outline (argument 5)\n" +
            path + ":11:1: note: the item it takes\n" +
            path + ":11:1: warning: BOX runs off the right and bottom edges of "
                   "the 640x350 screen (x2 700, y2 380): that part is not drawn\n" +
            path + ":9:1: note: the player does not run this BOX: the BUTTON "
                   "here takes it as its outline (argument 5)\n"
                   "1 script checked: 2 errors, 4 warnings\n");
}

// The tour with its CRs taken out: the line ends are the one diagnostic,
// first, with the fix, and what follows from them is one note.
TEST(Check, LfOnlyTourHasTheCauseFirst) {
  std::string tour = test_support::ReadFile(EXAMPLES_DIR "/tour.wex");
  // If the tour had no CR LF, taking out its CRs would change nothing and the test would prove
  // nothing about the conversion, so it stops here.
  ASSERT_NE(tour.find("\r\n"), std::string::npos);
  // Removes the CRs and nothing else, so any diagnostic beyond those of the original comes from
  // the line ends.
  tour.erase(std::remove(tour.begin(), tour.end(), '\r'), tour.end());
  MemorySource source(tour);
  // With a third argument CheckScript gives a summary: at most that many diagnostics in first, and
  // totals that also count the ones not kept there.
  const CheckSummary summary = CheckScript(source, false, 100);
  // Must hold before the element is used below; with an empty list the reference would be invalid.
  ASSERT_EQ(summary.first.size(), 1u);
  const Diagnostic& d = summary.first[0];
  EXPECT_EQ(d.message, LfOnlyMessage());
  EXPECT_EQ(std::make_pair(d.line, d.column),
            std::make_pair(int64_t(1), int64_t(tour.find('\n') + 1)));
  // The leading true stands for converting the line ends of the whole file, so no position or
  // replacement text goes with it.
  EXPECT_EQ(d.fix, Fix{true});
  // A lower bound only, so that a change to the tour's text does not call for a new number here.
  EXPECT_GT(summary.folded, 20);
  // Folded diagnostics stay in the totals. The one added is the line end warning itself, which is
  // not folded.
  EXPECT_EQ(summary.errors + summary.warnings, summary.folded + 1);
  ASSERT_EQ(d.notes.size(), 1u);
  // Line and column 0 mean a note without a position, printed as "s: note:" in the LF only case of
  // the first test. That case also gives the numbers of errors and warnings in brackets, where the
  // one folded diagnostic is an error; the text expected here has no such part.
  EXPECT_EQ(d.notes[0], (Note{0, 0,
                              std::to_string(summary.folded) +
                                  " more diagnostics follow from the line ends: "
                                  "run wexapro --check --fix, then check again"}));
}

// Diagnostics as values: positions, notes and fixes for an editor.
TEST(Check, DiagnosticsAsValues) {
  // The two bytes C3 A9 make up one character, so the script holds a single piece of UTF-8 text
  // and nothing else to report.
  MemorySource unmarked("CENTER\r\n3\r\nCaf\xC3\xA9\r\n");
  const std::vector<Diagnostic> utf8 = CheckScript(unmarked, false);
  ASSERT_EQ(utf8.size(), 1u);
  EXPECT_EQ(utf8[0].fix, (Fix{false, 1, 1, "\xEF\xBB\xBF"}));

  MemorySource mixed("BEEP\r\nBEEP\n");
  const std::vector<Diagnostic> ends = CheckScript(mixed, false);
  ASSERT_EQ(ends.size(), 1u);
  // One LF among CR LF ends gets the same whole file fix as a script in LF only, not an edit at
  // that one line end.
  EXPECT_EQ(ends[0].fix, Fix{true});

  // BEEP is swallowed as the fifth argument. It has no arguments of its own that could be checked
  // in turn, so one diagnostic is all there is.
  MemorySource short_one("BUTTON\r\n1, 2, 0, OK\r\nBEEP\r\n");
  const std::vector<Diagnostic> taken = CheckScript(short_one, false);
  ASSERT_EQ(taken.size(), 1u);
  // A warning and not an error: BEEP reads as an outline of 0 and the player goes on.
  EXPECT_EQ(std::make_tuple(taken[0].line, taken[0].column, taken[0].error),
            std::make_tuple(int64_t(1), int64_t(1), false));
  EXPECT_EQ(taken[0].notes, (std::vector<Note>{{3, 1, "the item it takes"}}));
  // An editor must be able to tell that there is nothing to apply, so the fix is absent here and
  // not merely empty.
  EXPECT_FALSE(taken[0].fix);
}

// The fixes a diagnostic carries mend it: each applied at its line and
// column (this script's lines all end in CR LF), the script checks clean.
TEST(Check, FixesMendWhatTheySay) {
  // A script with exactly one mistake and the edit expected to mend it.
  struct FixCase {
    std::string script;
    Fix fix;
  };
  // The fields of a fix are the whole file flag, line, column, new text and the number of bytes it
  // replaces. COLOUR gives way to COLOR, so the length is 6, that of the old word. A tab counts as
  // one column: two spaces, a tab and a space put PRNT at column 5. For PRINT the edit covers only
  // the text, so in the last row it starts at column 11, after a tab, a space, the keyword and
  // three spaces, and replaces 9 bytes.
  const FixCase cases[] = {
      {"COLOUR\r\n14, 1\r\n", {false, 1, 1, "COLOR", 6}},
      {"CLS\r\nSLE\r\n1\r\n", {false, 2, 1, "SLEEP", 3}},
      // An item's leading tabs are not its text.
      {"CLS\r\n  \t PRNT \"Hi\"\r\n", {false, 2, 5, "PRINT", 4}},
      {"PRINT Hello\r\n", {false, 1, 7, "\"Hello\"", 5}},
      {"\t PRINT   Hello you\r\n", {false, 1, 11, "\"Hello you\"", 9}},
  };
  for (const FixCase& c : cases) {
    MemorySource source(c.script);
    const std::vector<Diagnostic> found = CheckScript(source, false);
    // These two are ASSERTs because the next steps take the first element and dereference its fix.
    ASSERT_EQ(found.size(), 1u) << c.script;
    ASSERT_TRUE(found[0].fix) << c.script;
    EXPECT_EQ(*found[0].fix, c.fix) << c.script;
    std::string fixed = c.script;
    size_t at = 0;
    for (int64_t line = 1; line < c.fix.line; ++line) at = fixed.find("\r\n", at) + 2;
    // Columns count from 1 and string offsets from 0, hence the 1 taken off. The edit is applied
    // from the expected fix, which the check above has compared with the one found.
    fixed.replace(at + size_t(c.fix.column - 1), size_t(c.fix.length), c.fix.text);
    // The whole script must come out clean, which also catches an edit that cures the reported
    // mistake but causes another.
    EXPECT_EQ(Check(fixed), "") << fixed;
  }
}

// What an editor colours the script by: each item as the player reads it,
// "kind:bytes" (from the item's first byte to the reading position after
// it), a command's keyword in [] and a PRINT's printed text in {}.
TEST(Check, TracesTheItemsAsThePlayerReadsThem) {
  // Lists the items passed to the callback in reading order, as strings that are easy to compare.
  // The offsets index the script as given, which works because these scripts are plain ASCII
  // without a mark, so nothing is decoded on the way.
  auto trace = [](const std::string& script) {
    std::vector<std::string> items;
    MemorySource source(script);
    // Keeping 0 diagnostics does not stop the trace: the callback still gets the items. It gets
    // the player's reading only, so the 7 after a swallowed BOX comes as "none", though the check
    // also tries it as BOX's first argument.
    CheckScript(source, false, 0, [&](const ItemRead& r) {
      // Indexed by the item's kind, so the order must match the values of that enumeration; a kind
      // added or moved there needs the same change here.
      static constexpr const char* kKinds[] = {"comment", "command", "none", "number",
                                               "text"};
      // The end offset is one past the item and takes in its comma or line end, so "14," keeps its
      // comma. Printable turns CR and LF into visible escapes.
      std::string s = std::string(kKinds[r.kind]) + ":" +
                      Printable(script.substr(size_t(r.begin), size_t(r.end - r.begin)));
      // Equal offsets mean that there is no keyword. For "CLSX" the range covers only CLS, and for
      // "PRINT ." it takes in the dot.
      if (r.keyword_end > r.keyword)
        s += "[" + script.substr(size_t(r.keyword), size_t(r.keyword_end - r.keyword)) + "]";
      // Empty unless a PRINT shows some text; the range leaves out the quotes, so "Hi" comes as
      // {Hi}.
      if (r.text_end > r.text)
        s += "{" + script.substr(size_t(r.text), size_t(r.text_end - r.text)) + "}";
      items.push_back(s);
    });
    return items;
  };
  using Items = std::vector<std::string>;
  // A comma ends a comment; a line of arguments is arguments; what a
  // command item holds after its keyword is no part of it.
  EXPECT_EQ(trace("' deck, by me\r\nCOLOR\r\n14,  1\r\nPRINT \"Hi\";\r\nCLSX\r\n"),
            (Items{"comment:' deck,", "none:by me\\r\\n", "command:COLOR\\r\\n[COLOR]",
                   "number:14,", "number:1\\r\\n", "command:PRINT \"Hi\";\\r\\n[PRINT]{Hi}",
                   "command:CLSX\\r\\n[CLS]"}));
  // A text argument that looks like a command is the argument; after an
  // error the reading goes on with the next item as a command.
  EXPECT_EQ(trace("CENTER\r\n3, BEEP\r\nLOCATE\r\n99999, 1\r\n\tPRINT .\r\n"),
            (Items{"command:CENTER\\r\\n[CENTER]", "number:3,", "text:BEEP\\r\\n",
                   "command:LOCATE\\r\\n[LOCATE]", "number:99999,", "none:1\\r\\n",
                   "command:\\tPRINT .\\r\\n[PRINT .]"}));
  // A BUTTON short of its outline takes BOX as it; the player reads BOX's
  // arguments as commands, which none is, while the check tries them as
  // BOX's.
  EXPECT_EQ(trace("BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 'x, W\r\n"),
            (Items{"command:BUTTON\\r\\n[BUTTON]", "number:1,", "number:2,", "number:0,",
                   "text:OK\\r\\n", "number:BOX\\r\\n", "none:7,", "comment:'x,",
                   "none:W\\r\\n"}));
}

// Up to its first error the check reads as the player does, whatever it
// checks on the way: the player stops at the check's first error (in its
// words, at its item or its command), and a script the player plays to its
// end has no error.
TEST(Check, ReadsAsThePlayerDoes) {
  // The first group ends in an error and the second does not. What the second group guards is that
  // trial checks of a swallowed command stay warnings: the LOCATE 30, 5 taken by a BUTTON would
  // fail if run, but the player skips past its arguments and ends with status 0. In the first
  // group a Cls or CLS among such arguments is run by the player, so a later BOX or BUTTON fails
  // in text mode.
  const std::string scripts[] = {
      // stops
      "' deck, by me\r\nSCREEN\r\n9\r\nCOLOR\r\n16, 1\r\nLOCATE\r\n30, 5\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n1, 2, 3, 4, 5, Cls, 15, 0, 1, 0\r\n"
      "BOX\r\n7, 10, 10, 100, 100, W, 15, 0, 0, 1\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 10 20, 30, 40, 50, W, 15, 0, 1, 0\r\n"
      "SCREEN\r\n99999\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, CLS, 30, 40, 50, W, 15, 0, 1, 0\r\n"
      "BUTTON\r\n1, 2, 0, OK, 7\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 10, 10, 300, 200, \"Cls now\", 15, 0, 1, 0\r\n"
      "BOX\r\n7, 10, 10, 100, 100, W, 15, 0, 0, 1\r\n",
      "CENTER\r\n5\r\nBEEP\r\nCOLOR\r\n99, 1\r\n",
      "LOCATE\r\n5\r\nPRINT \"Hi\"\r\nBEEP\r\n",
      "COLOR\r\n14\r\nSCREEN\r\n13\r\nCOLOR\r\n200\r\n",
      "COLOR\n14, 1\nCENTER\n3\nHi\n",
      // plays to its end
      "BUTTON\r\n1, 2, 0, OK\r\nLOCATE\r\n30, 5\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 99999, 10, 300, 200, W, 15, 0, 1, 0\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 'x, 10, 300, 200, W, 15, 0, 1, 0\r\n",
      "SCREEN\r\n13\r\nBUTTON\r\n1, 2, 0, OK\r\nCOLOR\r\n300\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nBOX\r\n7, 10, 10\r\nBEEP\r\n",
      "BUTTON\r\n1, 2, 0, OK\r\nPRINT\";\r\n",
      test_support::ReadFile(EXAMPLES_DIR "/tour.wex"),
  };
  // Each script is played for real and then checked from memory, and the two outcomes are
  // compared.
  for (const std::string& script : scripts) {
    test_support::TempDir temp;
    // The player is given the bare name "s" and must find S.wex, so the current directory has to
    // be the temporary one. Declared after the TempDir, this object is destroyed before it.
    test_support::InDirectory in(temp.path());
    temp.Write("S.wex", script);
    platform::Machine machine;
    test_support::ScriptedHost host(machine);
    host.AnswerKeyWaits(1);
    std::ostringstream err;
    const int status = RunWexapro(machine, "s", err);
    std::string report = err.str();
    // For an LF only script the player's output begins with a warning line. It is cut up to and
    // including its line end so that the report starts with the error, as it does for the other
    // scripts.
    if (report.find(": warning: line ends are LF only") != std::string::npos)
      report.erase(0, report.find('\n') + 1);

    MemorySource source(script);
    // SIZE_MAX keeps all diagnostics; with a limit, warnings placed earlier could push the first
    // error out of the list searched below.
    const CheckSummary summary = CheckScript(source, false, SIZE_MAX);
    // Only the first 80 bytes go into failure messages, since the tour is a whole file.
    const std::string name = ::testing::PrintToString(script.substr(0, 80));
    ASSERT_TRUE(status == 0 || status == 1) << name;
    // Compares in both directions: an error where the player goes on is as wrong as a stop the
    // check does not foresee.
    EXPECT_EQ(summary.errors > 0, status == 1) << name << "\n" << report;
    // A clean run has no error text to compare. With LF only ends the errors are folded into a
    // note and missing from the list, so for such a script only the status can be compared.
    if (status == 0 || summary.folded > 0) continue;
    auto first = std::find_if(summary.first.begin(), summary.first.end(),
                              [](const Diagnostic& d) { return d.error; });
    ASSERT_NE(first, summary.first.end()) << name;
    // "S.wex:L:C: error: what\n"
    const size_t at = report.find(": error: ");
    ASSERT_NE(at, std::string::npos) << report;
    // ": error: " is 9 characters long, and the 10 taken off the length is those 9 and the final
    // line end.
    const std::string what = report.substr(at + 9, report.size() - at - 10);
    // Only the beginning has to match, because the check may say more after the player's words,
    // such as that LOCATE has 1 of its 2 arguments.
    EXPECT_EQ(first->message.substr(0, what.size()), what) << name;
    // Takes what stands between the first colon and ": error: ", so "S.wex:7:1: error: ..." gives
    // "7:1".
    const std::string position = report.substr(report.find(':') + 1, at - report.find(':') - 1);
    // The player may name the command where the check names the argument, with the command in a
    // note. Any position among the diagnostic and its notes is therefore accepted.
    std::vector<std::string> positions = {std::to_string(first->line) + ":" +
                                          std::to_string(first->column)};
    for (const Note& n : first->notes)
      positions.push_back(std::to_string(n.line) + ":" + std::to_string(n.column));
    EXPECT_NE(std::find(positions.begin(), positions.end(), position), positions.end())
        << name << "\n" << report;
  }
}

using test_support::TrickleSource;

// The line and column of the byte at `offset` by the reader's rule (a CR,
// a CR LF, an LF alone each end a line; none after Ctrl-Z), from the whole
// text.
std::string Where(const std::string& text, size_t offset) {
  // Both counts start so that offset 0 gives 1:1. The loop stops before the offset itself, so a
  // line end byte still belongs to the line it ends.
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
  // Chosen to make the interesting sequences likely: line ends in all forms, NUL, Ctrl-Z, and the
  // bytes of a two-byte and a three-byte UTF-8 character, which also turn up cut short or out of
  // order. A char array without a terminator, so sizeof is the number of bytes to choose from.
  const char alphabet[] = {'\r', '\n', 'A', ' ', ',', '"', '\0', '\x1A',
                           '\xC3', '\xA9', '\xE2', '\x82', '\xAC'};
  uint32_t seed = 7;
  // A linear congruential generator with a fixed seed, so a failure comes back on the next run.
  // Unsigned arithmetic wraps without harm, and the low 16 bits are dropped because they repeat
  // after short periods.
  auto next = [&] { return seed = seed * 1103515245 + 12345, seed >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::string text(1 + next() % 60, ' ');
    for (char& c : text) c = alphabet[next() % sizeof alphabet];
    // Odd rounds are decoded as UTF-8 and even rounds are not. The alphabet lacks the byte EF, so
    // no text can begin with the mark and switch decoding on by itself.
    const bool utf8 = round % 2 == 1;
    // What the reader gets, and where the decoder put in a "?".
    std::vector<size_t> replaced;
    std::string decoded;
    {
      MemorySource raw(text);
      // Positions refer to the text after decoding, so the expected ones are worked out from the
      // decoder's output. The callback collects the offsets at which a character became "?".
      Utf8Source source(raw, utf8, [&](int64_t at, uint32_t) {
        replaced.push_back(size_t(at));
      });
      char c;
      while (source.Read(&c, 1) == 1) decoded += c;
    }
    // Without a Ctrl-Z this is npos; the substr below then takes the whole text, and comparisons
    // of the form at < end hold for all offsets.
    const size_t end = decoded.find('\x1A');
    const std::string before_end = decoded.substr(0, end);
    std::vector<std::string> want;
    // Adds an expected entry unless the search found nothing, so the calls below need no test of
    // their own.
    auto first = [&](size_t at, const std::string& what) {
      if (at != std::string::npos) want.push_back(Where(decoded, at) + " " + what);
    };
    size_t lone_lf = std::string::npos;
    // An LF counts as lone when it opens the text or has no CR before it. The search stops at the
    // first, because line ends get one diagnostic however many are wrong.
    for (size_t i = 0; i < before_end.size() && lone_lf == std::string::npos; ++i)
      if (before_end[i] == '\n' && (i == 0 || before_end[i - 1] != '\r')) lone_lf = i;
    first(lone_lf, "LF");
    first(before_end.find('\0'), "NUL");
    if (!utf8) {
      // A lead (C3: one more byte, E2: two) and its continuation bytes.
      auto continues = [&](size_t i) {
        // Continuation bytes have 10 as their top two bits: A9, 82 and AC masked with C0 all give
        // 80, while C3 gives C0. The bound makes a sequence cut off by the end or by Ctrl-Z count
        // as incomplete.
        return i < before_end.size() && (uint8_t(before_end[i]) & 0xC0) == 0x80;
      };
      size_t lead = std::string::npos;
      for (size_t i = 0; i < before_end.size() && lead == std::string::npos; ++i)
        if ((before_end[i] == '\xC3' && continues(i + 1)) ||
            (before_end[i] == '\xE2' && continues(i + 1) && continues(i + 2)))
          lead = i;
      first(lead, "UTF-8");
    }
    // A Ctrl-Z in last place is not reported, as no bytes follow it that would go unread.
    if (end != std::string::npos && end + 1 < decoded.size()) first(end, "Ctrl-Z");
    // Unlike the kinds above, the replaced characters get a diagnostic each, so all of them are
    // expected.
    for (size_t at : replaced)
      if (at < end) first(at, "?");  // after Ctrl-Z nothing is shown

    TrickleSource source(text);
    std::vector<std::string> got;
    for (const Diagnostic& d : CheckScript(source, utf8)) {
      const std::string& m = d.message;
      // Names the kind by words in the message. Texts quoted from the script cannot mislead it,
      // since A is the only letter in the alphabet. Other diagnostics, such as one for an unknown
      // command, give null and are left out.
      const char* what = m.find("LF") != std::string::npos ? "LF"
                       : m.find("NUL bytes") != std::string::npos ? "NUL"
                       : m.find("UTF-8 text") != std::string::npos ? "UTF-8"
                       : m.find("Ctrl-Z") != std::string::npos ? "Ctrl-Z"
                       : m.find("shown as ?") != std::string::npos ? "?" : nullptr;
      if (what)
        got.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) +
                      " " + what);
    }
    // The expected entries were gathered kind by kind and the found ones in report order. Sorting
    // both as plain strings makes them comparable; that "10:1" comes before "2:1" does not matter,
    // being the same for both.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    // Stops at the first bad round and shows its text, instead of adding a failure for each later
    // round.
    ASSERT_EQ(got, want) << ::testing::PrintToString(text) << (utf8 ? " as UTF-8" : "");
  }
}

// Only the first diagnostics by position are kept, the others counted: the
// same as the first of them all, whichever order they were found in (the
// scan's after the checker's, a BOX's after its arguments').
TEST(Check, TheFirstDiagnosticsAreThoseOfTheWholeList) {
  std::string script = "\xEF\xBB\xBF' one\0\r\n";
  // Each pass mixes diagnostics found by looking at the bytes with those of the commands: the euro
  // sign has no code page form, the BOX starts at x 700 beyond the screen, its 8th argument is 3
  // and its 9th, x, has no digits.
  for (int i = 0; i < 60; ++i)
    script += "BEEP\r\n\xFF\r\nBOX\r\n7, 700, 10, 800, 100, A\xE2\x82\xAC, 15, 3, x, 1\r\n";
  // The only error, and at the very end. With a small limit it is not among those kept, so the
  // totals below show that dropped diagnostics are still counted.
  script += "SCREEN\r\n5\r\n";
  MemorySource whole(script);
  const std::vector<Diagnostic> all = CheckScript(whole, false);
  // The limits tried below must be smaller than the full list, apart from the last, or nothing
  // would be dropped.
  ASSERT_GT(all.size(), 300u);
  // Covers the smallest limits, the values around 100, which is what RunCheck shows of a file, and
  // a limit equal to the full number, where nothing may be lost.
  for (size_t keep : {size_t(1), size_t(2), size_t(99), size_t(100), size_t(101), all.size()}) {
    MemorySource source(script);
    CheckSummary first = CheckScript(source, false, keep);
    // Must equal the beginning of the full list, values, notes and order included.
    EXPECT_EQ(first.first, std::vector<Diagnostic>(all.begin(), all.begin() + long(keep)))
        << keep;
    EXPECT_EQ(first.errors, 1) << keep;
    EXPECT_EQ(first.warnings, int64_t(all.size()) - 1) << keep;
  }
}

// Two LFs stand alone, after a and after d. The CR LF after b and the CR after c stay as they are,
// and so does the LF after Ctrl-Z, which is neither counted nor changed.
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
  // A plain reference version that sees the whole text at once and so needs no memory between
  // pieces. It sets the count through n and returns the converted text.
  auto whole = [](const std::string& bytes, int64_t& n) {
    std::string out;
    n = 0;
    bool ended = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Stays true once a Ctrl-Z has been seen; the bytes after it are still copied, but
      // unchanged.
      ended = ended || bytes[i] == 26;
      if (!ended && bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
        out += '\r';
        ++n;
      }
      out += bytes[i];
    }
    return out;
  };
  // A fixed seed, and the standard fixes the output of this generator, so the same texts are tried
  // on all platforms.
  std::mt19937 random(16);
  const char alphabet[] = {'\r', '\n', 'a', 26};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 40, ' ');
    // Ctrl-Z is last in the alphabet and only every seventh round may draw it. With it in all
    // rounds many texts would end early and leave few line ends to convert.
    for (char& c : bytes) c = alphabet[random() % (round % 7 == 0 ? 4 : 3)];
    int64_t want_n = 0;
    const std::string want = whole(bytes, want_n);
    // One object for all pieces of a text, because it must remember a CR at the end of a piece and
    // a Ctrl-Z already passed. A new one for the next text, or that state would carry over.
    LineEndFix fix;
    std::string out;
    int64_t n = 0;
    for (size_t at = 0; at < bytes.size();) {
      // Pieces of 0 to 4 bytes, cut to what is left. An empty piece must not make the object
      // forget the last byte: a CR, an empty piece and an LF are still one CR LF.
      const size_t piece = std::min<size_t>(random() % 5, bytes.size() - at);
      // Convert appends to the output and returns the count for this piece alone, so the counts
      // are added up.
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
  // Written in binary mode so that the five LFs reach the file as they are.
  std::ofstream(lf, std::ios::binary) << "COLOR\n14, 1\nCENTER\n3\nHi\n";
  std::ofstream(bad, std::ios::binary) << "SCREEN\r\n5\r\n";
  // Sets a known mode to compare with after the fix, whatever the umask gave the new file.
  ASSERT_EQ(::chmod(lf.c_str(), 0640), 0);

  std::ostringstream out;
  // Before the fix these bytes hold an error, as the LF only case of the first test shows. Status
  // 0 and no warnings therefore prove that the check ran on the converted text.
  EXPECT_EQ(RunCheck({lf}, true, false, out), 0);
  EXPECT_EQ(out.str(), lf + ": fixed: 5 line ends now CR LF\n"
                            "1 script checked: 0 errors, 0 warnings\n");
  EXPECT_EQ(test_support::ReadFile(lf),
            "COLOR\r\n14, 1\r\nCENTER\r\n3\r\nHi\r\n");
  struct stat st;
  ASSERT_EQ(::stat(lf.c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission bits together with
  // set-user-ID, set-group-ID and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The two scripts written above and nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "no temporary file left";

  std::ostringstream out2;
  // A file that cannot be opened and a folder do not end the run; each adds one to the scripts and
  // to the errors, which with SCREEN 5 makes 3 errors in 4 scripts. The script mended before
  // prints nothing.
  EXPECT_EQ(RunCheck({lf, bad, (dir / "none.wex").string(), dir.string()},
                     false, false, out2), 1);
  EXPECT_EQ(out2.str(),
            bad + ":2:1: error: Illegal function call: SCREEN 5: no such mode "
                  "(modes: 0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n" +
            bad + ":1:1: note: the SCREEN it belongs to\n" +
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
  // Ends in a slash so that names can be appended directly and compared with the printed paths.
  const std::string dir = temp.path().string() + "/";
  temp.Write("TEMP.WEX", "SCREEN\r\n5\r\n");
  temp.Write("notes", "BEEP\r\n");
  // A folder with a script's name: asking for "deck" leads to it after .wex is added, and it must
  // be reported as a folder, not as missing.
  fs::create_directory(temp / "deck.wex");
  // A line end or a byte that is no valid UTF-8 may occur in a file name; printed raw, the LF
  // would split a diagnostic over two lines.
  temp.Write("odd\nname\xFF.wex", "BEEP\nBEEP\n");
  std::string many;
  for (int i = 0; i < 150; ++i) many += "BEEP\r\n3\r\n";
  temp.Write("many.wex", many);

  std::ostringstream out;
  // The message for "temp" shows the name as it is on disk, in capitals. The file "notes" exists,
  // but the player would open notes.wex, so it counts as an error.
  EXPECT_EQ(RunCheck({dir + "temp", dir + "notes", dir + "deck"}, false, false, out), 1);
  EXPECT_EQ(out.str(),
            dir + "TEMP.WEX:2:1: error: Illegal function call: SCREEN 5: no "
                  "such mode (modes: 0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13)\n" +
            dir + "TEMP.WEX:1:1: note: the SCREEN it belongs to\n" +
            dir + "notes: error: the player opens " + dir + "notes.wex for "
                  "this name (a file name without a dot gets .wex), and there "
                  "is none\n" +
            dir + "deck: error: is a folder, not a script\n"
                  "3 scripts checked: 3 errors, 0 warnings\n");

  std::ostringstream fixed;
  // Here the name is given without .wex, and the escaped path in the output shows it added.
  EXPECT_EQ(RunCheck({dir + "odd\nname\xFF"}, true, false, fixed), 0);
  EXPECT_EQ(fixed.str(), dir + "odd\\nname\\xFF.wex: fixed: 2 line ends now CR LF\n"
                               "1 script checked: 0 errors, 0 warnings\n");
  std::ostringstream odd;
  // Writes over the file just fixed, now with one LF and one CR LF, to see the escaped path in a
  // diagnostic as well.
  temp.Write("odd\nname\xFF.wex", "BEEP\nBEEP\r\n");
  EXPECT_EQ(RunCheck({dir + "odd\nname\xFF.wex"}, false, false, odd), 0);
  EXPECT_EQ(odd.str(), dir + "odd\\nname\\xFF.wex:1:5: warning: mixed line ends: 1 "
                             "end in LF alone, the first here; the player needs "
                             "CR LF (wexapro --check --fix converts them)\n"
                             "1 script checked: 0 errors, 1 warning\n");

  std::ostringstream rest;
  EXPECT_EQ(RunCheck({dir + "many"}, false, false, rest), 0);
  const std::string lines = rest.str();
  // 100 diagnostics, the note that counts the rest and the summary line.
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
