/*
 * Turns the text of an events script into a list of input events, each with its delay after the
 * one before. LoadEvents opens the file, and ParseEvents feeds its lines in order to one Parser. A
 * command that yields events passes through Make, which stamps the line and its text, then Add,
 * which attaches the wait gathered so far and appends the event. The first bad line throws through
 * Fail, so the caller gets the whole script or nothing.
 */
#include "hosts/headless/events.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/host.h"
#include "platform/key_codes.h"
#include "text/ascii.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace hosts {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

// The words of a line up to a comment word.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.emplace_back(s.substr(start, i - start));
  }
  return words;
}

bool ParseInt(const std::string& s, int& out) {
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars reads a minus sign but not a plus, so the plus is skipped. The end test below
  // refuses trailing letters, as in "12px".
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && end == last && first != last;
}

bool ParseSeconds(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod leaves errno alone on success, so an old error must be cleared first. It also reads
  // "inf" and "nan", which isfinite refuses.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end == s.c_str() + s.size() && std::isfinite(out) &&
         out >= 0;
}

class Parser {
 public:
  explicit Parser(const std::string& file) : file_(file) {}

  void Line(std::string line, int number) {
    // LoadEvents opens the file in binary, so a CRLF line still ends in a carriage return, which
    // type would otherwise take as a character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = Trim(line);
    if (text.empty() || text[0] == '#') return;
    number_ = number;
    text_ = text;
    size_t word_end = 0;
    while (word_end < text.size() && !IsBlank(text[word_end])) ++word_end;
    std::string word = text::AsciiLower(text.substr(0, word_end));
    std::string_view rest = std::string_view(text).substr(word_end);

    // Typed text comes from the untrimmed line, so outer blanks count: the 5 skips the four
    // letters and one blank, and "type  hi " gives keys for blank, h, i and blank.
    if (word == "type") {
      // The rest of the line after the one blank that ends the word.
      std::string_view typed =
          rest.empty() ? rest : std::string_view(line).substr(
                                    line.find_first_not_of(" \t") + 5);
      // A line with blanks alone after the word also fails here, because rest was cut from the
      // trimmed text.
      if (typed.empty()) Fail("type needs a text to type");
      for (size_t i = 0; i < typed.size();) {
        // A byte that begins no character is one that cannot be typed.
        const text::Utf8Char c = text::DecodeUtf8(typed.substr(i));
        const size_t len = c.kind == text::Utf8Char::kChar ? c.length : 1;
        std::string_view ch = typed.substr(i, len);
        i += len;
        platform::Key key;
        if (ch == "\t") {
          key = *platform::SpecialKeyCode(platform::SpecialKey::kTab, {});
        } else {
          std::string cp = text::Utf8ToCp437(ch);
          if (cp.size() != 1 || uint8_t(cp[0]) < 32)
            Fail("cannot type '" + std::string(ch) + "'");
          key = *platform::CharKeyCode(uint8_t(cp[0]), {});
        }
        Event e = Make(Event::Kind::kKey);
        e.key = key;
        Add(std::move(e));
      }
      return;
    }
    if (word == "shot") {
      std::string file = Trim(rest);
      if (file.empty()) Fail("shot needs a file name");
      Event e = Make(Event::Kind::kShot);
      e.file = file;
      Add(std::move(e));
      return;
    }

    std::vector<std::string> args = Words(rest);
    // Words keeps a comment's words, so the list is cut at the first one starting with '#': "press
    // right # menu" leaves one argument.
    for (size_t i = 0; i < args.size(); ++i) {
      // The key '#' is a name, not a comment.
      bool is_key_name = word == "key" && i == 0;
      if (!is_key_name && args[i][0] == '#') {
        args.resize(i);
        break;
      }
    }
    if (word == "key") {
      if (args.size() != 1) Fail("key needs one key name");
      auto key = platform::KeyByName(args[0]);
      if (!key) Fail("unknown key '" + args[0] + "'");
      Event e = Make(Event::Kind::kKey);
      e.key = *key;
      Add(std::move(e));
    } else if (word == "move" || word == "click") {
      int x = 0, y = 0;
      if (args.size() != 2 || !ParseInt(args[0], x) || !ParseInt(args[1], y))
        Fail(word + " needs X and Y as whole numbers");
      // Only the form is checked here; HeadlessHost clamps the point to the mode in force when it
      // takes the event.
      Event e = Make(Event::Kind::kMove);
      e.x = x;
      e.y = y;
      Add(std::move(e));
      if (word == "click") {
        Event press = Make(Event::Kind::kPress);
        press.button = 1;
        Add(std::move(press));
        Event release = Make(Event::Kind::kRelease);
        release.button = 1;
        Add(std::move(release));
      }
    } else if (word == "press" || word == "release") {
      int button = 1;
      if (args.size() > 1) Fail(word + " takes left or right");
      if (args.size() == 1) {
        std::string b = text::AsciiLower(args[0]);
        // Buttons are bits that the host sets or clears one by one, so pressing right while left
        // is down makes 1 | 2 = 3.
        if (b == "left") button = 1;
        else if (b == "right") button = 2;
        else Fail("unknown button '" + args[0] + "' (left or right)");
      }
      Event e = Make(word == "press" ? Event::Kind::kPress
                                     : Event::Kind::kRelease);
      e.button = button;
      Add(std::move(e));
    } else if (word == "wait") {
      double seconds = 0;
      if (args.size() != 1 || !ParseSeconds(args[0], seconds))
        Fail("wait needs a number of seconds (0 or more)");
      pending_delay_ += seconds;
    } else if (word == "close") {
      if (!args.empty()) Fail("close takes nothing after it");
      Add(Make(Event::Kind::kClose));
    } else {
      Fail("unknown event '" + text.substr(0, word_end) + "'");
    }
  }

  std::vector<Event> Take() { return std::move(events_); }

 private:
  Event Make(Event::Kind kind) const {
    Event e;
    e.kind = kind;
    e.line = number_;
    e.text = text_;
    return e;
  }

  void Add(Event e) {
    // The first event after a wait takes all of it: "wait 1", "wait 0.5" and "click 10 20" give a
    // move delayed by 1.5, then a press and a release delayed by 0. A wait with no event after it
    // is dropped.
    e.delay = pending_delay_;
    pending_delay_ = 0;
    events_.push_back(std::move(e));
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw platform::HostFailure(
        file_ + ":" + std::to_string(number_) + ": " + what,
        platform::kExitFailure);
  }

  std::string file_;
  int number_ = 0;
  std::string text_;
  double pending_delay_ = 0;
  std::vector<Event> events_;
};

}  // namespace

std::vector<Event> ParseEvents(std::istream& in, const std::string& file_name) {
  Parser parser(file_name);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) parser.Line(std::move(line), ++number);
  // getline stops the loop at the end of the file and on a read error alike; without this test a
  // failed read would pass for a shorter script.
  if (in.bad())
    throw platform::HostFailure("cannot read '" + file_name + "'",
                                platform::kExitFailure);
  return parser.Take();
}

std::vector<Event> LoadEvents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw platform::HostFailure(
        "cannot read events file '" + path + "': " + std::strerror(errno),
        platform::kExitFailure);
  return ParseEvents(in, path);
}

}  // namespace hosts
