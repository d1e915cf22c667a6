#include "interpreter/check.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>
#include <tuple>
#include <type_traits>

#include "interpreter/failure.h"
#include "interpreter/interpreter.h"
#include "interpreter/line_ends.h"
#include "interpreter/open_script.h"
#include "interpreter/utf8_source.h"
#include "interpreter/wexapro.h"
#include "platform/machine.h"
#include "script/lines.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace interpreter {

using script::ByteSource;
using script::ErrorKind;
using script::ErrorName;
using script::ItemReader;
using script::ScriptError;
using script::ScriptFailure;
namespace {

constexpr size_t kShownPerFile = 100;
// How much of an argument's item is looked at before it is read: more than
// any item that is a command needs.
constexpr size_t kLookAhead = 256;

std::string Plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The order of diagnostics at one position: the checker's, the scan's
// (line ends, NULs, UTF-8, Ctrl-Z), the characters shown as ?.
enum Tier { kByChecker, kByScan, kReplaced };

// The first `keep` diagnostics by position (of one position, by tier, then
// in the order told), and how many there are in all: memory stays flat
// however many the script has.
class FirstDiagnostics {
 public:
  struct Entry {
    int64_t line, column;
    Tier tier;
    int64_t told;
    Diagnostic diagnostic;
  };
  static bool Before(const Entry& a, const Entry& b) {
    return std::tie(a.line, a.column, a.tier, a.told) <
           std::tie(b.line, b.column, b.tier, b.told);
  }

  explicit FirstDiagnostics(size_t keep) : keep_(keep) {}

  void Add(int64_t line, int64_t column, bool error, std::string message,
           Tier tier) {
    Add(line, column, error, tier, [&] {
      Diagnostic d;
      d.message = std::move(message);
      return d;
    });
  }
  // `make` gives the message, notes and fix; it is called only when the
  // diagnostic is kept (a script can hold millions).
  template <typename Make>
  void Add(int64_t line, int64_t column, bool error, Tier tier, Make make) {
    (error ? errors_ : warnings_) += 1;
    Entry e{line, column, tier, told_++, {}};
    if (keep_ == 0 || (kept_.size() == keep_ && !Before(e, kept_.front())))
      return;
    e.diagnostic = make();
    e.diagnostic.line = line;
    e.diagnostic.column = column;
    e.diagnostic.error = error;
    if (kept_.size() == keep_) {
      std::pop_heap(kept_.begin(), kept_.end(), Before);
      kept_.pop_back();
    }
    kept_.push_back(std::move(e));
    std::push_heap(kept_.begin(), kept_.end(), Before);
  }

  // The kept ones, first first.
  std::vector<Entry> Take() {
    std::sort_heap(kept_.begin(), kept_.end(), Before);
    return std::move(kept_);
  }
  int64_t errors() const { return errors_; }
  int64_t warnings() const { return warnings_; }

 private:
  size_t keep_;
  std::vector<Entry> kept_;  // a heap, the last by position on top
  int64_t told_ = 0, errors_ = 0, warnings_ = 0;
};

// What the reader sees, byte by byte: lines by the reader's rule (CR LF,
// lone CR, lone LF), the kinds of line end, NULs, Ctrl-Z and what follows
// it, and (when asked) UTF-8 sequences. Positions are taken as the bytes
// pass, so nothing grows with the file.
class Scanner : public ByteSource {
 public:
  struct Position {
    int64_t line = 0, column = 0;
  };

  Scanner(ByteSource& inner, bool find_utf8, FirstDiagnostics& out)
      : inner_(inner), find_utf8_(find_utf8), out_(out) {}

  // A "?" the decoder put in for a character in the bytes it hands on to
  // this Read (the bytes of one Read at most wait here).
  void Replaced(int64_t offset, uint32_t code_point) {
    replaced_.push_back({offset, code_point});
  }

  size_t Read(char* buffer, size_t size) override {
    size_t n = inner_.Read(buffer, size);
    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = uint8_t(buffer[i]);
      // After Ctrl-Z nothing is read, so nothing is shown.
      if (next < replaced_.size() && replaced_[next].offset == offset_ &&
          !ctrl_z) {
        const Position at = Here();
        const uint32_t code_point = replaced_[next].code_point;
        out_.Add(at.line, at.column, false, kReplaced,
                 [&] { return Diagnostic{0, 0, false, ReplacedMessage(code_point)}; });
      }
      if (next < replaced_.size() && replaced_[next].offset == offset_) ++next;
      Note(b);
    }
    replaced_.clear();
    return n;
  }
  void Drain() {
    std::array<char, 16384> chunk;
    while (Read(chunk.data(), chunk.size()) > 0) {
    }
  }

  int64_t cr_lf = 0, lone_lf = 0, nuls = 0, after_ctrl_z = 0;
  int64_t utf8_sequences = 0;
  bool ctrl_z = false;
  Position first_lone_lf, first_nul, ctrl_z_at, first_utf8;
  std::string first_utf8_bytes;  // the first UTF-8 character's

 private:
  struct Replacement {
    int64_t offset;
    uint32_t code_point;
  };

  static std::string ReplacedMessage(uint32_t code_point) {
    char hex[16];
    if (code_point >= Utf8Source::kMalformed) {
      std::snprintf(hex, sizeof hex, "0x%02X",
                    unsigned(code_point - Utf8Source::kMalformed));
      return std::string("byte ") + hex +
             " is not part of a UTF-8 character: shown as ?";
    }
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code_point));
    return std::string(hex) + " has no code page 437 form: shown as ?";
  }

  // The position of the byte at offset_, not yet noted (no LF of a CR LF:
  // that one's line would be the CR's).
  Position Here() const { return {line_, offset_ - line_start_ + 1}; }
  void LineStartsAt(int64_t offset) {
    ++line_;
    line_start_ = offset;
  }

  void Note(uint8_t b) {
    const int64_t at = offset_;
    if (ctrl_z) {
      ++after_ctrl_z;
      ++offset_;
      return;
    }
    if (b == uint8_t(script::kEndOfScript)) {
      ctrl_z = true;
      ctrl_z_at = Here();
      ++offset_;
      return;
    }
    const script::LineEnd end = script::LineEndAt(char(previous_), char(b));
    if (end == script::LineEnd::kEnds) {
      if (b == '\n' && lone_lf++ == 0) first_lone_lf = Here();
      LineStartsAt(at + 1);
    } else if (end == script::LineEnd::kAfterCr) {
      line_start_ = at + 1;  // still the line the CR began
      ++cr_lf;
    } else if (b == 0) {
      if (nuls++ == 0) first_nul = Here();
    }
    if (find_utf8_) NoteUtf8(b);
    previous_ = b;
    ++offset_;
  }
  // Counts the well-formed characters beyond ASCII, as the decoder reads
  // them: a byte that begins none is passed over and the next one looked
  // at. A character begun holds bytes from 80h up only, on one line.
  void NoteUtf8(uint8_t b) {
    if (pending_ == 0 && b < 0x80) return;
    if (pending_ == 0) lead_ = Here();
    sequence_[pending_++] = char(b);
    while (pending_ > 0) {
      const text::Utf8Char c =
          text::DecodeUtf8(std::string_view(sequence_.data(), pending_));
      if (c.kind == text::Utf8Char::kCutOff) return;
      if (c.kind == text::Utf8Char::kChar) {
        if (c.length > 1 && utf8_sequences++ == 0) {
          first_utf8 = lead_;
          first_utf8_bytes.assign(sequence_.data(), c.length);
        }
        pending_ = 0;
        return;
      }
      std::memmove(sequence_.data(), sequence_.data() + 1, --pending_);
      ++lead_.column;
    }
  }

  ByteSource& inner_;
  bool find_utf8_;
  FirstDiagnostics& out_;
  std::vector<Replacement> replaced_;
  int64_t offset_ = 0;
  int64_t line_ = 1, line_start_ = 0;
  uint8_t previous_ = 0;
  std::array<char, 4> sequence_{};  // the character begun, not yet whole
  size_t pending_ = 0;               // its bytes so far
  Position lead_;                    // where its first byte is
};

size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The keyword an item that is no command may have meant: what to say, and
// the keyword that takes the place of the item's first `word` bytes.
struct Suggested {
  std::string said;  // empty: none
  std::string_view keyword;
  size_t word = 0;
};
Suggested Suggestion(std::string_view item) {
  const std::vector<std::string_view> keywords = script::CommandNames();
  size_t longest = 0;
  for (std::string_view k : keywords) longest = std::max(longest, k.size());
  // A keyword is near a word at most 2 edits away, each changing the
  // length by at most 1: no more of the item is looked at.
  std::string_view head = item.substr(0, longest + 3);
  std::string word = text::AsciiUpper(head.substr(0, head.find_first_of(" \t\"")));
  if (word.size() < 2 || word.size() > longest + 2) return {};
  for (std::string_view k : keywords)
    if (k.size() > word.size() && k.substr(0, word.size()) == word)
      return {"; keywords cannot be shortened: did you mean " + std::string(k) + "?",
              k, word.size()};
  std::string_view best;
  size_t best_distance = 3;
  for (std::string_view k : keywords) {
    size_t d = Distance(word, k);
    if (d < best_distance) {
      best_distance = d;
      best = k;
    }
  }
  if (best.empty() || word.size() < 3) return {};
  return {"; did you mean " + std::string(best) + "?", best, word.size()};
}

// The bytes an unquoted item loses before its text where the next item
// (`up`, from the reading position) begins with a tab: leading tabs and
// blanks. An item's position is that of its first byte after blanks.
int64_t TabsBefore(std::string_view up) {
  const size_t first = up.find_first_not_of(' ');
  if (first == std::string_view::npos || up[first] != '\t') return 0;
  const size_t text = up.find_first_not_of(" \t", first);
  return int64_t((text == std::string_view::npos ? up.size() : text) - first);
}

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool IsNumber(std::string_view text) {
  std::string_view t = text.substr(0, text.find_last_not_of(' ') + 1);
  if (t.empty() || !HasDigit(t)) return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  });
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A command the player runs (a comment runs nothing).
bool IsCommand(Command c) { return c != Command::kNone && c != Command::kComment; }

// How many argument items `command` reads at this screen-mode value.
size_t Arity(Command command, int16_t screen_mode) {
  switch (command) {
    case Command::kColor: return screen_mode < 13 ? 2 : 1;
    case Command::kScreen:
    case Command::kSleep: return 1;
    case Command::kCenter:
    case Command::kLocate: return 2;
    case Command::kBox: return 10;
    case Command::kButton: return 5;
    default: return 0;
  }
}

// What argument `index` (from 0) of `command` is.
std::string ArgumentName(Command command, size_t index) {
  static constexpr std::string_view kColor[] = {"foreground", "background"};
  static constexpr std::string_view kScreen[] = {"mode"};
  static constexpr std::string_view kSleep[] = {"seconds"};
  static constexpr std::string_view kCenter[] = {"row", "text"};
  static constexpr std::string_view kLocate[] = {"row", "column"};
  static constexpr std::string_view kBox[] = {
      "fill", "x1", "y1", "x2", "y2", "caption", "caption colour",
      "reserved argument", "shadow", "style"};
  static constexpr std::string_view kButton[] = {"x", "y", "pressed",
                                                 "caption", "outline"};
  auto pick = [&](const auto& names) {
    return index < std::size(names) ? std::string(names[index]) : std::string();
  };
  std::string name;
  switch (command) {
    case Command::kColor: name = pick(kColor); break;
    case Command::kScreen: name = pick(kScreen); break;
    case Command::kSleep: name = pick(kSleep); break;
    case Command::kCenter: name = pick(kCenter); break;
    case Command::kLocate: name = pick(kLocate); break;
    case Command::kBox: name = pick(kBox); break;
    case Command::kButton: name = pick(kButton); break;
    default: break;
  }
  return name + " (argument " + std::to_string(index + 1) + ")";
}

// An item a text argument took that is written as a command is, not as a
// text is: the keyword alone in capitals, or a PRINT of a quoted text.
bool LooksLikeCommand(std::string_view item) {
  const Command c = FindCommand(item);
  if (c == Command::kPrintDot) return true;
  if (c == Command::kPrint)
    return item.size() > 7 && item[5] == ' ' && item[6] == '"' &&
           FindPrintForm(item).kind == PrintForm::kText;
  return IsCommand(c) && item == CommandName(c);
}

// Characters of `bytes` read as UTF-8 (a byte that begins none is one).
size_t Utf8Characters(std::string_view bytes) {
  size_t n = 0;
  for (size_t i = 0; i < bytes.size(); ++n) {
    const text::Utf8Char c = text::DecodeUtf8(bytes.substr(i));
    i += c.kind == text::Utf8Char::kChar ? c.length : 1;
  }
  return n;
}

// "the left edge", "the right and bottom edges", ...
std::string Edges(const std::vector<std::string_view>& names) {
  std::string s = "the ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
    s += names[i];
  }
  return s + (names.size() == 1 ? " edge" : " edges");
}

// The next item, as far as the look-ahead shows it.
struct NextItem {
  bool end = false;     // only blanks are left
  bool quoted = false;  // it begins with a double quote
  bool whole = false;   // its comma or CR, or the script's end, is in view
  // Whole, and a number read takes the same bytes as a command read would:
  // unquoted, no LF or NUL, no blank before its last character.
  bool plain = false;
  std::string text;     // as a command read gives it (when whole)
  Command command = Command::kNone;  // what text is as a command item
};

// The item of the next command, taken by a command short of arguments.
struct Taken {
  std::string text;
  Command command = Command::kNone;
  int64_t line = 0, column = 0;
  size_t argument = 0;  // the argument that took it
  size_t arity = 0;     // the arguments the command reads
  // A command read would have taken the same bytes: it can be checked as
  // the command it is.
  bool plain = false;
};

// Thrown to drop a command the player does not run, at an argument the
// player reads as a command: `item`, when it was read already (a text).
struct Abandon {
  std::optional<std::string> item;
};

// The player's Interpreter with reads that look at each argument and
// commands that draw nothing, wait for nothing and beep at nothing. It
// reads as the player does up to the player's first error; from there it
// goes on as if the failing command were abandoned and the next item read
// as a command. A command that takes the next command's item as its last
// argument is told of, and that command is checked too, as a hypothesis:
// the player does not run it, so what it would do wrong is a warning, it
// changes no mode, and it is dropped at any item the player would run, so
// the reading stays the player's.
class Checker : public Interpreter {
 public:
  Checker(platform::Machine& machine, ItemReader& reader, FirstDiagnostics& out,
          const Scanner& scan, bool utf8, const ItemTrace& trace)
      : Interpreter(machine, reader), out_(out), scan_(scan), utf8_(utf8),
        trace_(trace) {}

  // Checks every item.
  void Run();

 private:
  // Whether a diagnostic may follow from a mode an earlier SCREEN did not
  // set.
  enum Depends { kAlone, kOnMode };
  struct Cause {
    int64_t line = 0, column = 0;
  };
  struct Hypothesis {
    Command by;            // the command that took this one's item
    int64_t line, column;  // its position
    std::string argument;  // as which argument
  };

  int16_t ReadInteger() override {
    BeforeNumber();
    int16_t v = ReadNumber([&] { return reader_.ReadInteger(); });
    AfterNumber();
    return v;
  }
  float ReadReal() override {
    BeforeNumber();
    float v = ReadNumber([&] { return reader_.ReadReal(); });
    AfterNumber();
    return v;
  }
  // A number read, told to the trace (an item too large or malformed is
  // read before it fails).
  template <typename Read>
  std::invoke_result_t<Read> ReadNumber(Read read) {
    try {
      auto v = read();
      TraceNumber();
      return v;
    } catch (const ScriptFailure& f) {
      if (f.error().kind != ErrorKind::kInputPastEnd) TraceNumber();
      throw;
    }
  }
  void Trace(ItemRead::Kind kind) const;
  void TraceNumber() const;
  void TraceCommand(const std::string& item) const;
  std::string ReadString() override;
  void Sleep(float) override {}
  void Beep() override {}

  NextItem Next(bool whatever_it_is);
  void BeforeNumber();
  void AfterNumber();
  void ShortBefore(const std::string& item, int64_t line);

  template <typename Make>
  void Emit(int64_t line, int64_t column, bool error, Depends depends, Make make);
  void Warn(int64_t line, int64_t column, std::string message,
            Depends depends = kAlone) {
    Emit(line, column, false, depends, [&] {
      Diagnostic d;
      d.message = std::move(message);
      return d;
    });
  }
  // A note for a diagnostic about `text` that only its UTF-8 bytes cause,
  // where `fits` says the text, counted in characters, gives none.
  template <typename Fits>
  std::optional<Note> FromUtf8(std::string_view text, Fits fits) const;

  void Dispatch(const std::string& item);
  void CommandItem(const std::string& item);
  void PrintNothing(const std::string& item, bool ended_at_comma);
  void RunHypothesis(const Taken& taken);
  void Failed(const ScriptError& error, const std::optional<Taken>& taken);
  void Geometry();
  std::string Short(const Taken& taken) const;

  FirstDiagnostics& out_;
  const Scanner& scan_;
  const bool utf8_;  // the script is read as UTF-8
  const ItemTrace& trace_;
  // The bytes before the text of the item read last as a command or a text
  // (see TabsBefore).
  int64_t tabs_ = 0;
  Command command_ = Command::kNone;
  int64_t line_ = 0, column_ = 0;  // of the command item
  int16_t screen_before_ = 0;      // the screen-mode value before it
  // The last command with arguments, and the line its last one began on.
  Command last_with_args_ = Command::kNone;
  int64_t last_args_line_ = 0, last_command_line_ = 0;
  bool skipping_ = false;      // after an item that is no command
  int64_t quiet_line_ = 0;  // its rest is told of: a PRINT or comment that ended at a comma
  std::string last_text_;   // the text argument read last
  // The running command took the next command's item.
  std::optional<Taken> taken_;
  // Items read as commands after one a command took, up to the next command,
  // which that command's diagnostic tells of.
  bool taken_rest_ = false;
  std::optional<Hypothesis> hypothesis_;
  // Earlier errors: a refused SCREEN (until a SCREEN is taken), and a
  // command that failed before its last argument, whose other arguments
  // are read as commands.
  std::optional<Cause> mode_cause_, arguments_cause_;
  int64_t arguments_left_ = 0;  // the items that were its arguments
  bool in_arguments_left_ = false;
};

template <typename Make>
void Checker::Emit(int64_t line, int64_t column, bool error, Depends depends,
                   Make make) {
  std::optional<Cause> cause;
  if (in_arguments_left_ && arguments_cause_)
    cause = arguments_cause_;
  else if (depends == kOnMode && mode_cause_)
    cause = mode_cause_;
  out_.Add(line, column, error, kByChecker, [&] {
    Diagnostic d = make();
    if (hypothesis_)
      d.notes.push_back({hypothesis_->line, hypothesis_->column,
                         "the player does not run this " +
                             std::string(CommandName(command_)) + ": the " +
                             std::string(CommandName(hypothesis_->by)) +
                             " here takes it as its " + hypothesis_->argument});
    if (cause)
      d.notes.push_back({cause->line, cause->column, "it may follow from this error"});
    return d;
  });
}

template <typename Fits>
std::optional<Note> Checker::FromUtf8(std::string_view text, Fits fits) const {
  if (utf8_ || scan_.utf8_sequences == 0 ||
      std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; }) ||
      !fits(Utf8Characters(text)))
    return std::nullopt;
  return Note{scan_.first_utf8.line, scan_.first_utf8.column,
              "it follows from the UTF-8 text without the mark: counted in "
              "characters, the text fits"};
}

NextItem Checker::Next(bool whatever_it_is) {
  NextItem next;
  const std::string_view up = reader_.Upcoming(kLookAhead);
  const bool to_the_end = up.size() < kLookAhead;
  const size_t first = up.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    next.end = to_the_end;
    return next;
  }
  // A command item begins with a letter (or tabs, which it loses).
  if (!whatever_it_is && !IsLetter(up[first]) && up[first] != '\t') return next;
  const size_t stop = up.find_first_of(",\r", first);
  next.whole = stop != std::string_view::npos || to_the_end;
  const std::string_view raw =
      up.substr(first, stop == std::string_view::npos ? std::string_view::npos
                                                      : stop - first);
  next.quoted = !raw.empty() && raw[0] == '"';
  const size_t last = raw.find_last_not_of(' ');
  bool dropped = false, inner_blank = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\n' || c == '\0') {
      dropped = true;  // a command read drops them
      continue;
    }
    if (c == ' ' && i < last) inner_blank = true;
    if (i <= last) next.text += c;
  }
  next.text.erase(0, next.text.find_first_not_of(" \t"));
  next.plain = next.whole && !next.quoted && !dropped && !inner_blank;
  next.command = FindCommand(next.text);
  return next;
}

// A command checked as a hypothesis that is short itself: the next
// command, `item` on `line`, comes before its next argument.
void Checker::ShortBefore(const std::string& item, int64_t line) {
  Warn(line_, column_,
       std::string(CommandName(command_)) + " has " +
           std::to_string(arguments().size()) + " of its " +
           std::to_string(Arity(command_, screen_mode())) +
           " arguments before the next command, " + Quoted(item) + " on line " +
           std::to_string(line),
       command_ == Command::kColor ? kOnMode : kAlone);
}

// Before a number argument: is its item the next command's?
void Checker::BeforeNumber() {
  if (taken_) return;  // the command took one already: it takes the rest too
  const NextItem next = Next(hypothesis_.has_value());
  if (hypothesis_) {
    if (next.end) return;  // the read fails, as it would
    if (IsCommand(next.command)) {
      ShortBefore(next.text, reader_.line());  // blanks cross no line
      throw Abandon{};
    }
    // The player would read this item as a command, in other bytes.
    if (!next.plain) throw Abandon{};
    return;
  }
  if (IsCommand(next.command)) {
    const size_t arity = Arity(command_, screen_mode());
    taken_ = Taken{next.text, next.command, 0, 0, arguments().size(), arity,
                   next.plain};
  }
}

void Checker::AfterNumber() {
  if (taken_) {
    if (taken_->line == 0) {
      taken_->line = reader_.item_line();
      taken_->column = reader_.item_column();
    }
    return;  // the command's own diagnostic tells of what it took
  }
  const std::string& text = reader_.number_text();
  if (!HasDigit(text))
    Warn(reader_.item_line(), reader_.item_column(),
         "argument " + std::to_string(arguments().size() + 1) + " of " +
             std::string(CommandName(command_)) + " is " + Quoted(text) +
             ": no digits, read as 0");
}

std::string Checker::ReadString() {
  const std::string_view up = reader_.Upcoming(kLookAhead);
  const size_t first = up.find_first_not_of(' ');
  const bool quoted = first != std::string_view::npos && up[first] == '"';
  tabs_ = TabsBefore(up);
  const bool at_line_start = reader_.line() > reader_.item_line();
  std::string s = reader_.ReadString();
  last_text_ = s;
  const bool alone_on_line = at_line_start && reader_.line() > reader_.item_line();
  // The player reads a hypothesis's argument as a command item.
  if (!hypothesis_)
    Trace(ItemRead::kText);
  else if (IsCommand(FindCommand(s)))
    TraceCommand(s);
  else
    Trace(!s.empty() && s[0] == '\'' ? ItemRead::kComment : ItemRead::kNoCommand);
  if (hypothesis_) {
    if (IsCommand(FindCommand(s))) {  // the player runs it
      if (!quoted && alone_on_line && LooksLikeCommand(s))
        ShortBefore(s, reader_.item_line());
      throw Abandon{s};
    }
  } else if (!taken_ && !quoted && alone_on_line && LooksLikeCommand(s)) {
    taken_ = Taken{s, FindCommand(s), reader_.item_line(), reader_.item_column(),
                   arguments().size(), Arity(command_, screen_mode()), true};
  }
  if (!taken_ && !s.empty() && s[0] == '\'')
    Warn(reader_.item_line(), reader_.item_column(),
         std::string(CommandName(command_)) + "'s text " + Quoted(s) +
             " begins with ': no comment can stand here, it is printed");
  return s;
}

void Checker::Trace(ItemRead::Kind kind) const {
  if (!trace_) return;
  ItemRead read;
  read.kind = kind;
  read.begin = reader_.item_offset();
  read.end = reader_.offset();
  trace_(read);
}

// A number the player reads as an argument, or, in a hypothesis, as a
// command item (which no command is: the hypothesis ends at one).
void Checker::TraceNumber() const {
  if (!hypothesis_) return Trace(ItemRead::kNumber);
  const std::string& text = reader_.number_text();
  Trace(!text.empty() && text[0] == '\'' ? ItemRead::kComment : ItemRead::kNoCommand);
}

void Checker::TraceCommand(const std::string& item) const {
  if (!trace_) return;
  const Command c = FindCommand(item);
  ItemRead read;
  read.kind = c == Command::kNone ? ItemRead::kNoCommand : ItemRead::kCommand;
  read.begin = reader_.item_offset();
  read.end = reader_.offset();
  if (c != Command::kNone) {
    const int64_t at = read.begin + tabs_;
    for (const script::CommandEntry& e : script::kCommands)
      if (e.command == c) {
        read.keyword = at;
        read.keyword_end = at + int64_t(e.keyword.size());
        break;
      }
    if (c == Command::kPrint) {
      const PrintForm form = FindPrintForm(item);
      if (form.kind == PrintForm::kText) {
        read.text = at + (form.text.data() - item.data());
        read.text_end = read.text + int64_t(form.text.size());
      }
    }
  }
  trace_(read);
}

void Checker::Run() {
  int64_t comment_line = 0, comment_column = 0;
  while (!reader_.OnlyBlanksLeft()) {
    in_arguments_left_ = arguments_left_ > 0;
    if (in_arguments_left_)
      --arguments_left_;
    else
      arguments_cause_.reset();
    tabs_ = TabsBefore(reader_.Upcoming(kLookAhead));
    if (reader_.SkipComment()) {
      Trace(ItemRead::kComment);
      if (reader_.line() == reader_.item_line() && !reader_.OnlyBlanksLeft()) {
        comment_line = reader_.item_line();
        comment_column = reader_.item_column();
      }
      continue;
    }
    std::string item = reader_.ReadString();
    TraceCommand(item);
    if (comment_line) {
      Command c = FindCommand(item);
      Warn(comment_line, comment_column,
           "the comment ends at the comma; " + Quoted(item) + " after it " +
               (c == Command::kNone ? std::string("is skipped as no command")
                                    : "runs as " + std::string(CommandName(c))));
      comment_line = 0;
      quiet_line_ = reader_.item_line();
      if (c == Command::kNone) continue;
    }
    Dispatch(item);
  }
}

// One item read as a command, and what follows from it.
void Checker::Dispatch(const std::string& item) {
  line_ = reader_.item_line();
  column_ = reader_.item_column();
  taken_.reset();
  std::optional<ScriptError> failure;
  try {
    CommandItem(item);
  } catch (const ScriptFailure& f) {
    failure = f.error();
  }
  const std::optional<Taken> taken = std::move(taken_);
  taken_.reset();
  if (failure) {
    Failed(*failure, taken);
  } else if (taken) {
    Emit(line_, column_, false, command_ == Command::kColor ? kOnMode : kAlone, [&] {
      Diagnostic d;
      d.message = Short(*taken);
      d.notes.push_back({taken->line, taken->column, "the item it takes"});
      return d;
    });
  }
  if (!taken) return;
  if (taken->plain && taken->argument + 1 == taken->arity)
    RunHypothesis(*taken);
  else
    taken_rest_ = true;
}

void Checker::CommandItem(const std::string& item) {
  command_ = FindCommand(item);
  const bool ended_at_comma =
      reader_.line() == line_ && !reader_.OnlyBlanksLeft();
  switch (command_) {
    case Command::kNone: {
      if (item.empty() || (skipping_ && IsNumber(item)) ||
          line_ == quiet_line_)
        return;
      skipping_ = true;
      // What is left of the command's item another took is told of there;
      // a misspelt command is not.
      if (taken_rest_ && Suggestion(item).said.empty()) return;
      const bool number = IsNumber(item);
      Emit(line_, column_, false, number ? kOnMode : kAlone, [&] {
        Diagnostic d;
        const Suggested suggested = Suggestion(item);
        d.message = Quoted(item) + " is not a command and is skipped" +
                    " with the items after it up to the next command" +
                    suggested.said;
        if (!suggested.said.empty())
          d.fix = Fix{false, line_, column_ + tabs_, std::string(suggested.keyword),
                      int64_t(suggested.word)};
        if (last_with_args_ != Command::kNone && line_ == last_args_line_)
          d.message += "; it looks like an argument left over from the " +
                       std::string(CommandName(last_with_args_)) + " on line " +
                       std::to_string(last_command_line_) +
                       " (a text holding a comma must be in double quotes)";
        else if (number)
          d.message += "; a number where a command is expected: an argument "
                       "too many, or one a command before it did not take";
        return d;
      });
      return;
    }
    case Command::kPrint: {
      if (FindPrintForm(item).kind == PrintForm::kNothing)
        PrintNothing(item, ended_at_comma);
      break;
    }
    default:
      break;
  }
  skipping_ = false;
  taken_rest_ = false;
  screen_before_ = screen_mode();
  RunLine(item);
  if (command_ == Command::kScreen) mode_cause_.reset();
  const std::vector<ArgumentRead>& args = arguments();
  if (!args.empty()) {
    last_with_args_ = command_;
    last_args_line_ = args.back().line;
    last_command_line_ = line_;
  }
  // Arguments shifted by one the next command's item took say nothing.
  if (!taken_ || taken_->argument + 1 == taken_->arity) Geometry();
}

// A PRINT item that ends neither in " nor in ;, and what it lacks.
void Checker::PrintNothing(const std::string& item, bool ended_at_comma) {
  std::string message = "this PRINT prints nothing";
  std::optional<Fix> fix;
  if (ended_at_comma) {
    message += " (its item ends neither in \" nor in ;): it ended at a comma, "
               "which ends PRINT's text even inside quotes, and the rest is "
               "skipped (use CENTER, or LOCATE and PRINT pieces)";
    quiet_line_ = line_;
  } else {
    std::string_view text = std::string_view(item).substr(5);
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
    if (text.empty()) {
      message += ": it has no text (write PRINT \"text\", or PRINT . for a "
                 "line end)";
    } else if (text.find('"') == std::string_view::npos) {
      message += ": its text has no quotes";
      if (text.size() <= 40) {
        const std::string quoted = "PRINT \"" + std::string(text) + "\"";
        message += " (write " + quoted + ", or " + quoted + "; to stay on the line)";
        fix = Fix{false, line_, column_ + tabs_ + (text.data() - item.data()),
                  "\"" + std::string(text) + "\"", int64_t(text.size())};
      } else {
        message += " (put it in double quotes)";
      }
    } else if (text[0] == '"' && text.find('"', 1) == std::string_view::npos) {
      message += ": its text lacks the closing quote";
    } else {
      message += " (its item ends neither in \" nor in ;)";
    }
  }
  Emit(line_, column_, false, kAlone, [&] {
    Diagnostic d;
    d.message = std::move(message);
    d.fix = std::move(fix);
    return d;
  });
}

// The command whose item `taken` is, checked as if the command before it
// had its own arguments.
void Checker::RunHypothesis(const Taken& taken) {
  // These would change the mode the player keeps.
  if (taken.command == Command::kScreen || taken.command == Command::kCls) {
    taken_rest_ = true;
    return;
  }
  hypothesis_ = Hypothesis{command_, line_, column_,
                           ArgumentName(command_, taken.argument)};
  line_ = taken.line;
  column_ = taken.column;
  std::optional<std::string> run;
  try {
    CommandItem(taken.text);
  } catch (const ScriptFailure& f) {
    Failed(f.error(), std::nullopt);
  } catch (const Abandon& a) {
    run = a.item;
  }
  hypothesis_.reset();
  if (!run) return;
  Dispatch(*run);  // the player reads it as a command
  taken_rest_ = true;  // and the rest of this one's arguments as commands
}

std::string Checker::Short(const Taken& t) const {
  const std::string name(CommandName(command_));
  std::string s = name + " has " +
                  (t.argument == 0 ? std::string("none") : std::to_string(t.argument)) +
                  " of its " + std::to_string(t.arity) +
                  " arguments: it takes the next command, " + Quoted(t.text) +
                  " on line " + std::to_string(t.line) + ", as its " +
                  ArgumentName(command_, t.argument);
  if (t.argument + 1 < t.arity) s += ", and the items after it as the rest";
  return s;
}

void Checker::Failed(const ScriptError& error, const std::optional<Taken>& taken) {
  const std::vector<ArgumentRead>& args = arguments();
  const std::string name(CommandName(command_));
  const bool number = error.kind == ErrorKind::kOverflow ||
                      error.kind == ErrorKind::kTypeMismatch;
  const bool refused = error.kind == ErrorKind::kIllegalFunctionCall;
  // The item at fault; the command's when none alone is.
  int64_t line = line_, column = column_;
  bool at_item = false;
  if (number) {
    line = error.line;
    column = error.column;
    at_item = true;
  } else if (refused) {
    if (std::optional<size_t> i =
            RefusedArgument(command_, args, machine_.display().mode())) {
      line = args[*i].line;
      column = args[*i].column;
      at_item = true;
    }
  }
  std::optional<Note> from_utf8;
  if (refused && command_ == Command::kCenter && args.size() == 2 &&
      args[0].value >= 1 && args[0].value <= machine_.display().mode().rows)
    from_utf8 = FromUtf8(last_text_, [](size_t n) { return CenterColumn(n) >= 1; });
  const bool on_mode =
      refused && command_ != Command::kPrint && command_ != Command::kScreen;
  Emit(line, column, !hypothesis_, on_mode ? kOnMode : kAlone, [&] {
    Diagnostic d;
    d.message = std::string(ErrorName(error.kind)) + ": " + error.detail;
    if (taken) d.message += "; " + Short(*taken);
    if (hypothesis_)
      d.message += "; once the " + std::string(CommandName(hypothesis_->by)) +
                   " on line " + std::to_string(hypothesis_->line) +
                   " has its own " + hypothesis_->argument.substr(0, hypothesis_->argument.find(" (")) +
                   ", this stops the player";
    if (at_item) d.notes.push_back({line_, column_, "the " + name + " it belongs to"});
    if (taken && (taken->line != line || taken->column != column))
      d.notes.push_back({taken->line, taken->column, "the item it takes"});
    if (from_utf8) d.notes.push_back(*from_utf8);
    return d;
  });
  if (hypothesis_) return;
  if (command_ == Command::kScreen && refused) {
    set_screen_mode(screen_before_);  // abandoned: the mode stays as it was
    mode_cause_ = Cause{line, column};
  }
  if (number) {
    // The arguments it did not read are read as commands.
    const int64_t left = int64_t(Arity(command_, screen_mode())) - int64_t(args.size()) - 1;
    if (left > 0) {
      arguments_cause_ = Cause{line, column};
      arguments_left_ = left;
    }
  }
}

void Checker::Geometry() {
  const std::vector<ArgumentRead>& args = arguments();
  if (!(command_ == Command::kBox && args.size() == 10) &&
      !(command_ == Command::kButton && args.size() == 5))
    return;
  const platform::ModeInfo& m = machine_.display().mode();
  const std::string screen =
      "the " + std::to_string(m.width) + "x" + std::to_string(m.height) + " screen";
  // The edges a rectangle crosses, with the coordinates beyond them.
  struct Side {
    std::string_view edge;
    std::string coordinate;
  };
  auto beyond = [&](int64_t left, int64_t top, int64_t right, int64_t bottom,
                    auto name) {
    std::vector<Side> sides;
    if (left < 0) sides.push_back({"left", name(0, left)});
    if (right >= m.width) sides.push_back({"right", name(0, right)});
    if (top < 0) sides.push_back({"top", name(1, top)});
    if (bottom >= m.height) sides.push_back({"bottom", name(1, bottom)});
    return sides;
  };
  auto runs_off = [&](const std::vector<Side>& sides) {
    std::vector<std::string_view> edges;
    std::string coordinates;
    for (const Side& s : sides) {
      edges.push_back(s.edge);
      coordinates += (coordinates.empty() ? "" : ", ") + s.coordinate;
    }
    return std::string(CommandName(command_)) + " runs off " + Edges(edges) +
           " of " + screen + " (" + coordinates + "): that part is not drawn";
  };
  auto wholly_off = [&](int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return right < 0 || left >= m.width || bottom < 0 || top >= m.height;
  };
  if (command_ == Command::kBox && args.size() == 10) {
    int64_t x1 = int64_t(args[1].value), y1 = int64_t(args[2].value);
    int64_t x2 = int64_t(args[3].value), y2 = int64_t(args[4].value);
    int64_t n = int64_t(args[5].length);
    const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (wholly_off(left, top, right, bottom)) {
      Warn(line_, column_, "BOX lies wholly off " + screen, kOnMode);
    } else if (auto sides = beyond(left, top, right, bottom,
                                   [&](int axis, int64_t v) {
                                     const bool first = axis == 0 ? v == x1 : v == y1;
                                     return std::string(axis == 0 ? "x" : "y") +
                                            (first ? "1 " : "2 ") + std::to_string(v);
                                   });
               !sides.empty()) {
      Warn(line_, column_, runs_off(sides), kOnMode);
    }
    if (x1 == x2 || y1 == y2) {
      Warn(line_, column_, std::string("BOX has zero ") +
                               (x1 == x2 ? "width" : "height"));
    } else if (n > 0 && x1 + 4 + 8 * n > std::max(x1, x2)) {
      Emit(args[5].line, args[5].column, false, kAlone, [&] {
        Diagnostic d;
        d.message = "the caption (" + std::to_string(8 * n) +
                    " pixels from x1 + 5) is wider than its window";
        if (auto note = FromUtf8(last_text_, [&](size_t chars) {
              return x1 + 4 + 8 * int64_t(chars) <= std::max(x1, x2);
            }))
          d.notes.push_back(*note);
        return d;
      });
    }
    if (args[7].value != 0)
      Warn(args[7].line, args[7].column,
           "BOX's 8th argument is reserved and has no effect");
  } else if (command_ == Command::kButton && args.size() == 5) {
    int64_t x = int64_t(args[0].value), y = int64_t(args[1].value);
    int64_t n = int64_t(args[3].length);
    const int64_t right = x + 8 * n + 52, bottom = y + 23;
    if (wholly_off(x, y, right, bottom)) {
      Warn(line_, column_, "BUTTON lies wholly off " + screen, kOnMode);
    } else if (auto sides = beyond(x, y, right, bottom, [&](int axis, int64_t v) {
                 if (axis == 0)
                   return v == x ? "x " + std::to_string(x)
                                 : "x " + std::to_string(x) + " + width " +
                                       std::to_string(right - x + 1);
                 return v == y ? "y " + std::to_string(y)
                               : "y " + std::to_string(y) + " + height 24";
               });
               !sides.empty()) {
      Warn(line_, column_, runs_off(sides), kOnMode);
    }
  }
}

}  // namespace

CheckSummary CheckScript(ByteSource& file, bool utf8, size_t keep,
                         const ItemTrace& trace) {
  FirstDiagnostics by_checker(keep), by_scan(keep);
  Scanner* to_scanner = nullptr;
  Utf8Source decoded(file, utf8, [&](int64_t offset, uint32_t code_point) {
    to_scanner->Replaced(offset, code_point);
  });
  Scanner scanner(decoded, !decoded.utf8(), by_scan);
  to_scanner = &scanner;
  platform::Machine machine;
  StartScreen(machine.display());
  ItemReader reader(scanner);
  Checker checker(machine, reader, by_checker, scanner, decoded.utf8(), trace);
  checker.Run();
  scanner.Drain();

  // What the whole file shows. A cause of many diagnostics comes first.
  std::vector<Diagnostic> causes;
  auto at = [&](Scanner::Position where, std::string message) {
    by_scan.Add(where.line, where.column, false, std::move(message), kByScan);
  };
  const bool lf_only = scanner.lone_lf > 0 && scanner.cr_lf == 0;
  const int64_t folded = lf_only ? by_checker.errors() + by_checker.warnings() : 0;
  if (lf_only) {
    Diagnostic d{scanner.first_lone_lf.line, scanner.first_lone_lf.column, false,
                 LfOnlyMessage()};
    d.fix = Fix{true};
    if (folded > 0)
      d.notes.push_back(
          {0, 0,
           Plural(folded, "more diagnostic follows", "more diagnostics follow") +
               " from the line ends" +
               (by_checker.errors() > 0
                    ? " (" + Plural(by_checker.errors(), "error", "errors") + ", " +
                          Plural(by_checker.warnings(), "warning", "warnings") + ")"
                    : "") +
               ": run wexapro --check --fix, then check again"});
    causes.push_back(std::move(d));
  } else if (scanner.lone_lf > 0) {
    by_scan.Add(scanner.first_lone_lf.line, scanner.first_lone_lf.column, false,
                kByScan, [&] {
                  Diagnostic d;
                  d.message = "mixed line ends: " + std::to_string(scanner.lone_lf) +
                              " end in LF alone, the first here; the player needs "
                              "CR LF (wexapro --check --fix converts them)";
                  d.fix = Fix{true};
                  return d;
                });
  }
  if (scanner.nuls > 0)
    at(scanner.first_nul,
       std::to_string(scanner.nuls) +
           " NUL bytes, the first here: this does not look like a script");
  if (scanner.utf8_sequences > 0) {
    const std::string& c = scanner.first_utf8_bytes;
    Diagnostic d{scanner.first_utf8.line, scanner.first_utf8.column, false,
                 "UTF-8 text in a script without the UTF-8 mark: " + Quoted(c) +
                     " here" +
                     (scanner.utf8_sequences == 1
                          ? std::string()
                          : ", the first of " + std::to_string(scanner.utf8_sequences) +
                                " characters,") +
                     " shows as " + Quoted(Printable(c, true)) +
                     ", its bytes in code page 437; begin the file with the "
                     "mark (EF BB BF) or play it with --utf8"};
    d.fix = Fix{false, 1, 1, "\xEF\xBB\xBF"};
    causes.push_back(std::move(d));
  }
  if (scanner.after_ctrl_z > 0)
    at(scanner.ctrl_z_at,
       std::to_string(scanner.after_ctrl_z) +
           " bytes after Ctrl-Z (code 26), which ends the script: they are "
           "never read");

  CheckSummary summary;
  summary.errors = by_checker.errors() + by_scan.errors();
  summary.warnings = by_checker.warnings() + by_scan.warnings() + int64_t(causes.size());
  summary.folded = folded;
  for (Diagnostic& d : causes)
    if (summary.first.size() < keep) summary.first.push_back(std::move(d));
  std::vector<FirstDiagnostics::Entry> checked, scanned = by_scan.Take();
  if (!lf_only) checked = by_checker.Take();
  std::vector<FirstDiagnostics::Entry> all(checked.size() + scanned.size());
  std::merge(std::make_move_iterator(checked.begin()), std::make_move_iterator(checked.end()),
             std::make_move_iterator(scanned.begin()), std::make_move_iterator(scanned.end()),
             all.begin(), FirstDiagnostics::Before);
  for (FirstDiagnostics::Entry& e : all) {
    if (summary.first.size() >= keep) break;
    summary.first.push_back(std::move(e.diagnostic));
  }
  for (Diagnostic& d : summary.first) d.cp437 = decoded.utf8();
  return summary;
}

std::vector<Diagnostic> CheckScript(ByteSource& file, bool utf8) {
  return CheckScript(file, utf8, SIZE_MAX).first;
}

int RunCheck(const std::vector<std::string>& paths, bool fix, bool utf8,
             std::ostream& out) {
  int64_t errors = 0, warnings = 0;
  for (const std::string& given : paths) {
    // The file the player plays for this name, found by its rule.
    const std::string name = ScriptName(NormalizeTail(given));
    const std::optional<std::string> found = FindScriptFile(name);
    const std::string path = found.value_or(given);
    auto report = [&](const Diagnostic& d, size_t index) {
      (d.error ? errors : warnings) += 1;
      if (index < kShownPerFile) out << FormatDiagnostic(path, d) << "\n";
    };
    struct stat st;
    const bool there = ::stat(path.c_str(), &st) == 0;
    if ((there && S_ISDIR(st.st_mode)) || (!found && FindScriptFolder(name))) {
      report({0, 0, true, "is a folder, not a script"}, 0);
      continue;
    }
    if (!found && there && S_ISREG(st.st_mode)) {
      report({0, 0, true, "the player opens " + ScriptName(given) +
                              " for this name (a file name without a dot "
                              "gets .wex), and there is none"},
             0);
      continue;
    }
    if (fix) {
      const FixResult fixed = FixLineEnds(path);
      if (!fixed.error.empty())
        report({0, 0, true, "cannot fix the line ends: " + fixed.error}, 0);
      else if (fixed.fixed > 0)
        out << Printable(path) << ": fixed: " << fixed.fixed << " line ends now CR LF\n";
    }
    std::string why;
    std::unique_ptr<FileSource> file = FileSource::Open(path, &why);
    if (!file) {
      report({0, 0, true, "cannot open it: " + why}, 0);
      continue;
    }
    CheckSummary checked;
    try {
      checked = CheckScript(*file, utf8, kShownPerFile);
    } catch (const std::system_error& e) {
      checked = {{{0, 0, true, "cannot read it: " + e.code().message()}}, 1, 0};
    }
    for (const Diagnostic& d : checked.first) out << FormatDiagnostic(path, d) << "\n";
    errors += checked.errors;
    warnings += checked.warnings;
    const int64_t more = checked.errors + checked.warnings - checked.folded -
                         int64_t(checked.first.size());
    if (more > 0)
      out << Printable(path) << ": note: " << more << " more diagnostics not shown\n";
  }
  out << Plural(int64_t(paths.size()), "script", "scripts") << " checked: "
      << Plural(errors, "error", "errors") << ", "
      << Plural(warnings, "warning", "warnings") << "\n";
  return errors > 0 ? 1 : 0;
}

}  // namespace interpreter
