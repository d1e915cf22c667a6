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

// The order of diagnostics at one position: the checker's, the scan's
// (line ends, NULs, UTF-8, Ctrl-Z), the characters shown as ?.
enum Tier { kByChecker, kByScan, kReplaced };

// The first `keep` diagnostics by position (of one position, by tier, then
// in the order told), and how many there are in all: memory stays flat
// however many the script has.
class FirstDiagnostics {
 public:
  explicit FirstDiagnostics(size_t keep) : keep_(keep) {}

  void Add(int64_t line, int64_t column, bool error, std::string message,
           Tier tier) {
    Add(line, column, error, tier, [&] { return std::move(message); });
  }
  // The message is made only when the diagnostic is kept.
  template <typename MakeMessage>
  void Add(int64_t line, int64_t column, bool error, Tier tier,
           MakeMessage make_message) {
    (error ? errors_ : warnings_) += 1;
    Entry e{line, column, tier, told_++, {}};
    if (keep_ == 0 || (kept_.size() == keep_ && !Before(e, kept_.front())))
      return;
    e.diagnostic = {line, column, error, make_message()};
    if (kept_.size() == keep_) {
      std::pop_heap(kept_.begin(), kept_.end(), Before);
      kept_.pop_back();
    }
    kept_.push_back(std::move(e));
    std::push_heap(kept_.begin(), kept_.end(), Before);
  }

  CheckSummary Take(bool cp437) {
    std::sort_heap(kept_.begin(), kept_.end(), Before);
    CheckSummary summary{{}, errors_, warnings_};
    for (Entry& e : kept_) {
      e.diagnostic.cp437 = cp437;
      summary.first.push_back(std::move(e.diagnostic));
    }
    return summary;
  }

 private:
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
      if (next < replaced_.size() && replaced_[next].offset == offset_) {
        const Position at = Here();
        const uint32_t code_point = replaced_[next++].code_point;
        out_.Add(at.line, at.column, false, kReplaced,
                 [&] { return ReplacedMessage(code_point); });
      }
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
        if (c.length > 1 && utf8_sequences++ == 0) first_utf8 = lead_;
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

std::string Suggestion(std::string_view item) {
  const std::vector<std::string_view> keywords = script::CommandNames();
  size_t longest = 0;
  for (std::string_view k : keywords) longest = std::max(longest, k.size());
  // A keyword is near a word at most 2 edits away, each changing the
  // length by at most 1: no more of the item is looked at.
  std::string_view head = item.substr(0, longest + 3);
  std::string word = text::AsciiUpper(head.substr(0, head.find_first_of(" \t\"")));
  if (word.size() < 2 || word.size() > longest + 2) return "";
  for (std::string_view k : keywords)
    if (k.size() > word.size() && k.substr(0, word.size()) == word)
      return "; keywords cannot be shortened: did you mean " + std::string(k) + "?";
  std::string_view best;
  size_t best_distance = 3;
  for (std::string_view k : keywords) {
    size_t d = Distance(word, k);
    if (d < best_distance) {
      best_distance = d;
      best = k;
    }
  }
  if (best.empty() || word.size() < 3) return "";
  return "; did you mean " + std::string(best) + "?";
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

class Checker : public Interpreter {
 public:
  Checker(platform::Machine& machine, ItemReader& reader,
          FirstDiagnostics& out)
      : Interpreter(machine, reader), out_(out) {}

  // Checks items until the end or the first error.
  void Run();

 private:
  int16_t ReadInteger() override {
    int16_t v = reader_.ReadInteger();
    Number();
    return v;
  }
  float ReadReal() override {
    float v = reader_.ReadReal();
    Number();
    return v;
  }
  std::string ReadString() override {
    std::string s = reader_.ReadString();
    if (!s.empty() && s[0] == '\'')
      Warn(reader_.item_line(), reader_.item_column(),
           std::string(CommandName(command_)) + "'s text " + Quoted(s) +
               " begins with ': no comment can stand here, it is printed");
    return s;
  }
  void Sleep(float) override {}
  void Beep() override {}

  // A number item just read (noted in arguments() once this returns).
  void Number() {
    const std::string& text = reader_.number_text();
    if (!HasDigit(text))
      Warn(reader_.item_line(), reader_.item_column(),
           "argument " + std::to_string(arguments().size() + 1) + " of " +
               std::string(CommandName(command_)) + " is " + Quoted(text) +
               ": no digits, read as 0");
  }

  void Warn(int64_t line, int64_t column, std::string message) {
    out_.Add(line, column, false, std::move(message), kByChecker);
  }
  void Error(int64_t line, int64_t column, std::string message) {
    out_.Add(line, column, true, std::move(message), kByChecker);
  }

  void CommandItem(const std::string& item);
  void Failed(const ScriptError& error);
  void Geometry();

  FirstDiagnostics& out_;
  Command command_ = Command::kNone;
  int64_t line_ = 0, column_ = 0;  // of the command item
  // The last command with arguments, and the line its last one began on.
  Command last_with_args_ = Command::kNone;
  int64_t last_args_line_ = 0, last_command_line_ = 0;
  bool skipping_ = false;      // after an item that is no command
  int64_t quiet_line_ = 0;  // its rest is told of: a PRINT or comment that ended at a comma
};

void Checker::Run() {
  int64_t comment_line = 0, comment_column = 0;
  while (!reader_.OnlyBlanksLeft()) {
    if (reader_.SkipComment()) {
      if (reader_.line() == reader_.item_line() && !reader_.OnlyBlanksLeft()) {
        comment_line = reader_.item_line();
        comment_column = reader_.item_column();
      }
      continue;
    }
    std::string item = reader_.ReadString();
    line_ = reader_.item_line();
    column_ = reader_.item_column();
    if (comment_line) {
      Command c = FindCommand(item);
      Warn(comment_line, comment_column,
           "the comment ends at the comma; " + Quoted(item) + " after it " +
               (c == Command::kNone ? std::string("is skipped as no command")
                                    : "runs as " + std::string(CommandName(c))));
      comment_line = 0;
      quiet_line_ = line_;
      if (c == Command::kNone) continue;
    }
    try {
      CommandItem(item);
    } catch (const ScriptFailure& failure) {
      Failed(failure.error());
      return;
    }
  }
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
      // Made only when kept: a script can hold millions of these.
      out_.Add(line_, column_, false, kByChecker, [&] {
        std::string message = Quoted(item) + " is not a command and is skipped" +
                              " with the items after it up to the next command" +
                              Suggestion(item);
        if (last_with_args_ != Command::kNone && line_ == last_args_line_)
          message += "; it looks like an argument left over from the " +
                     std::string(CommandName(last_with_args_)) + " on line " +
                     std::to_string(last_command_line_) +
                     " (a text holding a comma must be in double quotes)";
        else if (IsNumber(item))
          message += "; a number where a command is expected: an argument "
                     "too many, or one a command before it did not take";
        return message;
      });
      return;
    }
    case Command::kPrint: {
      PrintForm form = FindPrintForm(item);
      if (form.kind == PrintForm::kNothing) {
        std::string message = "this PRINT prints nothing (its item ends "
                              "neither in \" nor in ;)";
        if (ended_at_comma) {
          message += ": it ended at a comma, which ends PRINT's text even "
                     "inside quotes, and the rest is skipped (use CENTER, or "
                     "LOCATE and PRINT pieces)";
          quiet_line_ = line_;
        }
        Warn(line_, column_, message);
      }
      break;
    }
    default:
      break;
  }
  skipping_ = false;
  RunLine(item);
  const std::vector<ArgumentRead>& args = arguments();
  if (!args.empty()) {
    last_with_args_ = command_;
    last_args_line_ = args.back().line;
    last_command_line_ = line_;
  }
  Geometry();
}

void Checker::Geometry() {
  const platform::ModeInfo& m = machine_.display().mode();
  const std::vector<ArgumentRead>& args = arguments();
  auto off = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return std::max(x1, x2) < 0 || std::min(x1, x2) >= m.width ||
           std::max(y1, y2) < 0 || std::min(y1, y2) >= m.height;
  };
  std::string screen = std::to_string(m.width) + "x" + std::to_string(m.height);
  if (command_ == Command::kBox && args.size() == 10) {
    int64_t x1 = int64_t(args[1].value), y1 = int64_t(args[2].value);
    int64_t x2 = int64_t(args[3].value), y2 = int64_t(args[4].value);
    int64_t n = int64_t(args[5].length);
    if (off(x1, y1, x2, y2))
      Warn(line_, column_, "BOX lies wholly off the " + screen + " screen");
    if (x1 == x2 || y1 == y2)
      Warn(line_, column_, std::string("BOX has zero ") +
                               (x1 == x2 ? "width" : "height"));
    else if (n > 0 && x1 + 4 + 8 * n > std::max(x1, x2))
      Warn(args[5].line, args[5].column,
           "the caption (" + std::to_string(8 * n) +
               " pixels from x1 + 5) is wider than its window");
    if (args[7].value != 0)
      Warn(args[7].line, args[7].column,
           "BOX's 8th argument is reserved and has no effect");
  } else if (command_ == Command::kButton && args.size() == 5) {
    int64_t x = int64_t(args[0].value), y = int64_t(args[1].value);
    int64_t n = int64_t(args[3].length);
    if (off(x, y, x + 8 * n + 52, y + 23))
      Warn(line_, column_, "BUTTON lies wholly off the " + screen + " screen");
  }
}

void Checker::Failed(const ScriptError& error) {
  Error(error.line, error.column,
        std::string(ErrorName(error.kind)) + ": " + error.detail);
}

}  // namespace

CheckSummary CheckScript(ByteSource& file, bool utf8, size_t keep) {
  FirstDiagnostics out(keep);
  Scanner* to_scanner = nullptr;
  Utf8Source decoded(file, utf8, [&](int64_t offset, uint32_t code_point) {
    to_scanner->Replaced(offset, code_point);
  });
  Scanner scanner(decoded, !decoded.utf8(), out);
  to_scanner = &scanner;
  platform::Machine machine;
  StartScreen(machine.display());
  ItemReader reader(scanner);
  Checker checker(machine, reader, out);
  checker.Run();
  scanner.Drain();

  auto at = [&](Scanner::Position where, std::string message) {
    out.Add(where.line, where.column, false, std::move(message), kByScan);
  };
  if (scanner.lone_lf > 0 && scanner.cr_lf == 0)
    at(scanner.first_lone_lf, LfOnlyMessage());
  else if (scanner.lone_lf > 0)
    at(scanner.first_lone_lf,
       "mixed line ends: " + std::to_string(scanner.lone_lf) +
           " end in LF alone, the first here; the player needs CR LF "
           "(wexapro --check --fix converts them)");
  if (scanner.nuls > 0)
    at(scanner.first_nul,
       std::to_string(scanner.nuls) +
           " NUL bytes, the first here: this does not look like a script");
  if (scanner.utf8_sequences > 0)
    at(scanner.first_utf8,
       "UTF-8 text (" + std::to_string(scanner.utf8_sequences) +
           (scanner.utf8_sequences == 1 ? " character" : " characters") +
           ", the first here) in a script without the UTF-8 mark: "
           "it plays as code page 437; begin the file with the mark "
           "(EF BB BF) or play it with --utf8");
  if (scanner.after_ctrl_z > 0)
    at(scanner.ctrl_z_at,
       std::to_string(scanner.after_ctrl_z) +
           " bytes after Ctrl-Z (code 26), which ends the script: they are "
           "never read");
  return out.Take(decoded.utf8());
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
    const int64_t more = checked.errors + checked.warnings - int64_t(checked.first.size());
    if (more > 0)
      out << Printable(path) << ": note: " << more << " more diagnostics not shown\n";
  }
  auto plural = [](int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  out << plural(int64_t(paths.size()), "script", "scripts") << " checked: "
      << plural(errors, "error", "errors") << ", "
      << plural(warnings, "warning", "warnings") << "\n";
  return errors > 0 ? 1 : 0;
}

}  // namespace interpreter
