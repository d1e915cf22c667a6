/*
 * Checks how the text of an events file becomes a list of timed events, and which message a bad
 * line gives. Parse feeds a string through the stream parser under a fixed file name, and Describe
 * flattens the result so that one string comparison covers kind, data, delay and line number.
 * Failures arrive as HostFailure with status 1, whether a line is bad or the file cannot be
 * opened.
 */
#include "hosts/headless/events.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/host.h"
#include "tests/support/print.h"

namespace hosts {
namespace {

// The name passed here is the prefix that the expected error messages carry.
std::vector<Event> Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseEvents(in, "run.events");
}

// One line per event: kind, its data, delay, line number.
std::string Describe(const std::vector<Event>& events) {
  std::string out;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::kKey:
        out += "key " + test_support::KeyText(e.key);
        break;
      case Event::Kind::kMove:
        out += "move " + std::to_string(e.x) + "," + std::to_string(e.y);
        break;
      case Event::Kind::kPress:
        out += "press " + std::to_string(e.button);
        break;
      case Event::Kind::kRelease:
        out += "release " + std::to_string(e.button);
        break;
      case Event::Kind::kShot: out += "shot [" + e.file + "]"; break;
      case Event::Kind::kClose: out += "close"; break;
    }
    // A stream prints a delay of 2 as "2", where std::to_string would give "2.000000".
    std::ostringstream delay;
    delay << e.delay;
    out += " +" + delay.str() + " @" + std::to_string(e.line) + "\n";
  }
  return out;
}

// Waits make no event of their own: 1.5 and 0.5 add up to the +2 on the move, which keeps its own
// line number, 9. The wait after close has no event to delay and leaves no trace. A click becomes
// a move, a press and a release on one line, and typed text becomes one key per character, without
// the carriage return.
TEST(EventsTest, ParsesEveryKindOfLine) {
  auto events = Parse(
      "# a comment\n"
      "\n"
      "  key F2\n"
      "key ctrl+a   # with a comment\n"
      "KEY #\n"
      "type Hi !\r\n"
      "wait 1.5\n"
      "wait 0.5\n"
      "move 10 -3\n"
      "press\n"
      "release right\n"
      "click 100 +50\n"
      "shot out dir/a b.png\n"
      "wait 2\n"
      "close\n"
      "wait 7\n");
  EXPECT_EQ(Describe(events),
            "key 0;60 +0 @3\n"
            "key 1;30 +0 @4\n"
            "key 35;4 +0 @5\n"
            "key 72;35 +0 @6\n"
            "key 105;23 +0 @6\n"
            "key 32;57 +0 @6\n"
            "key 33;2 +0 @6\n"
            "move 10,-3 +2 @9\n"
            "press 1 +0 @10\n"
            "release 2 +0 @11\n"
            "move 100,50 +0 @12\n"
            "press 1 +0 @12\n"
            "release 1 +0 @12\n"
            "shot [out dir/a b.png] +0 @13\n"
            "close +2 @15\n");
  // The event keeps its source line, comment included, beside the parsed key.
  EXPECT_EQ(events[1].text, "key ctrl+a   # with a comment");
}

// Just one space separates the word from its text, so the second space is typed, as are the tab
// and the trailing space. The two UTF-8 bytes of é become the single character 130, with scan code
// 0.
TEST(EventsTest, TypeKeepsTheRestOfTheLine) {
  auto events = Parse("type  a\t\xC3\xA9 \n");
  EXPECT_EQ(Describe(events),
            "key 32;57 +0 @1\n"
            "key 97;30 +0 @1\n"
            "key 9;15 +0 @1\n"
            "key 130;0 +0 @1\n"
            "key 32;57 +0 @1\n");
}

TEST(EventsTest, BadLinesNameFileLineAndFault) {
  struct { const char* text; const char* message; } cases[] = {
      {"jump 3\n", "run.events:1: unknown event 'jump'"},
      {"\nkey\n", "run.events:2: key needs one key name"},
      {"key f13\n", "run.events:1: unknown key 'f13'"},
      {"key a b\n", "run.events:1: key needs one key name"},
      {"type\n", "run.events:1: type needs a text to type"},
      {"type \xE2\x82\xAC\n", "run.events:1: cannot type '\xE2\x82\xAC'"},
      {"move 1\n", "run.events:1: move needs X and Y as whole numbers"},
      {"move 1 2.5\n", "run.events:1: move needs X and Y as whole numbers"},
      {"click a b\n", "run.events:1: click needs X and Y as whole numbers"},
      {"press middle\n",
       "run.events:1: unknown button 'middle' (left or right)"},
      {"release left right\n", "run.events:1: release takes left or right"},
      {"wait\n", "run.events:1: wait needs a number of seconds (0 or more)"},
      {"wait -1\n", "run.events:1: wait needs a number of seconds (0 or more)"},
      {"wait 1s\n", "run.events:1: wait needs a number of seconds (0 or more)"},
      {"wait nan\n",
       "run.events:1: wait needs a number of seconds (0 or more)"},
      {"shot   \n", "run.events:1: shot needs a file name"},
      {"close now\n", "run.events:1: close takes nothing after it"},
  };
  for (auto c : cases) {
    try {
      Parse(c.text);
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const platform::HostFailure& f) {
      EXPECT_EQ(std::string(f.what()), c.message);
      EXPECT_EQ(f.status(), 1);
    }
  }
}

TEST(EventsTest, UnreadableFileIsAFailure) {
  try {
    LoadEvents("/nonexistent/run.events");
    FAIL();
  } catch (const platform::HostFailure& f) {
    // The message ends with the system's own text for the error, so the expected string depends on
    // the platform's wording for a missing file.
    EXPECT_EQ(std::string(f.what()),
              "cannot read events file '/nonexistent/run.events': No such "
              "file or directory");
    EXPECT_EQ(f.status(), 1);
  }
}

}  // namespace
}  // namespace hosts
