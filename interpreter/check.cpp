#include "interpreter/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <system_error>

#include "interpreter/interpreter.h"
#include "interpreter/open_script.h"
#include "interpreter/utf8_source.h"
#include "interpreter/wexapro.h"
#include "platform/machine.h"

namespace interpreter {

using script::ByteSource;
using script::ErrorKind;
using script::ErrorName;
using script::ItemReader;
using script::ScriptError;
using script::ScriptFailure;
namespace {

constexpr uint8_t kCtrlZ = 26;
constexpr size_t kShownPerFile = 100;

std::string Quoted(std::string_view text) {
  std::string s = "'";
  for (char c : text.substr(0, 40)) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else if (uint8_t(c) < 32) s += '?';
    else s += c;
  }
  if (text.size() > 40) s += "...";
  return s + "'";
}

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// What the reader sees, byte by byte: where lines start (by the reader's
// rule: CR LF, lone CR, lone LF), the kinds of line end, NULs, Ctrl-Z and
// what follows it, and (when asked) UTF-8 sequences.
class Scanner : public ByteSource {
 public:
  Scanner(ByteSource& inner, bool find_utf8)
      : inner_(inner), find_utf8_(find_utf8) {}

  size_t Read(char* buffer, size_t size) override {
    size_t n = inner_.Read(buffer, size);
    for (size_t i = 0; i < n; ++i) Note(uint8_t(buffer[i]));
    return n;
  }
  void Drain() {
    std::array<char, 16384> chunk;
    while (Read(chunk.data(), chunk.size()) > 0) {
    }
  }
  std::pair<int64_t, int64_t> Position(int64_t offset) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    int64_t line = it - starts_.begin();
    return {line, offset - starts_[size_t(line - 1)] + 1};
  }

  int64_t cr_lf = 0, lone_lf = 0, first_lone_lf = -1;
  int64_t nuls = 0, first_nul = -1;
  int64_t ctrl_z = -1, after_ctrl_z = 0;
  int64_t utf8_sequences = 0, first_utf8 = -1;

 private:
  void Note(uint8_t b) {
    int64_t at = offset_++;
    if (ctrl_z >= 0) {
      ++after_ctrl_z;
      return;
    }
    if (b == kCtrlZ) {
      ctrl_z = at;
      return;
    }
    if (b == '\r') {
      starts_.push_back(at + 1);
    } else if (b == '\n') {
      if (previous_ == '\r') {
        starts_.back() = at + 1;
        ++cr_lf;
      } else {
        starts_.push_back(at + 1);
        if (lone_lf++ == 0) first_lone_lf = at;
      }
    } else if (b == 0) {
      if (nuls++ == 0) first_nul = at;
    }
    previous_ = b;
    if (find_utf8_) NoteUtf8(b, at);
  }
  void NoteUtf8(uint8_t b, int64_t at) {
    if (pending_ > 0 && (b & 0xC0) == 0x80) {
      if (--pending_ == 0) {
        if (utf8_sequences++ == 0) first_utf8 = lead_;
      }
      return;
    }
    pending_ = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2
             : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    lead_ = at;
  }

  ByteSource& inner_;
  bool find_utf8_;
  std::vector<int64_t> starts_{0};
  int64_t offset_ = 0;
  uint8_t previous_ = 0;
  int pending_ = 0;
  int64_t lead_ = 0;
};

// Keywords for "did you mean".
constexpr std::string_view kKeywords[] = {"PRINT", "COLOR",  "SCREEN",
                                          "CLS",   "CENTER", "BEEP",
                                          "LOCATE", "SLEEP", "BOX", "BUTTON"};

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
  std::string word = Upper(item.substr(0, item.find_first_of(" \t\"")));
  if (word.size() < 2) return "";
  for (std::string_view k : kKeywords)
    if (k.size() > word.size() && k.substr(0, word.size()) == word)
      return "; keywords cannot be shortened: did you mean " + std::string(k) + "?";
  std::string_view best;
  size_t best_distance = 3;
  for (std::string_view k : kKeywords) {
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

// The lowest and highest value the display takes as one colour argument in
// `mode` (found by asking it); nullopt when it takes none.
std::optional<std::pair<int, int>> ColourRange(int mode, bool background) {
  platform::Display probe;
  probe.SetMode(mode);
  std::optional<int> low, high;
  for (int v = 0; v <= 255; ++v) {
    try {
      if (background)
        probe.SetColor(std::nullopt, v);
      else
        probe.SetColor(v, std::nullopt);
      if (!low) low = v;
      high = v;
    } catch (const platform::IllegalFunctionCall&) {
    }
  }
  if (!low) return std::nullopt;
  return std::make_pair(*low, *high);
}

std::string ModeList() {
  std::string s;
  for (int m = 0; m <= 255; ++m)
    if (platform::FindMode(m)) s += (s.empty() ? "" : ", ") + std::to_string(m);
  return s;
}

struct Argument {
  enum Kind { kInteger, kReal, kString } kind;
  int64_t line, column;
  std::string text;
  double value = 0;
};

class Checker : public Interpreter {
 public:
  Checker(platform::Machine& machine, ItemReader& reader,
          std::vector<Diagnostic>& out)
      : Interpreter(machine, reader), machine_(machine), reader_(reader),
        out_(out) {}

  // Checks items until the end or the first error.
  void Run();

 private:
  int16_t ReadInteger() override {
    pending_ = Argument::kInteger;
    int16_t v = reader_.ReadInteger();
    Number(v);
    return v;
  }
  float ReadReal() override {
    pending_ = Argument::kReal;
    float v = reader_.ReadReal();
    Number(v);
    return v;
  }
  std::string ReadString() override {
    pending_ = Argument::kString;
    std::string s = reader_.ReadString();
    args_.push_back({Argument::kString, reader_.item_line(),
                     reader_.item_column(), s});
    if (!s.empty() && s[0] == '\'')
      Warn(args_.back().line, args_.back().column,
           std::string(CommandName(command_)) + "'s text " + Quoted(s) +
               " begins with ': no comment can stand here, it is printed");
    return s;
  }
  void Sleep(float) override {}
  void Beep() override {}

  void Number(double v) {
    const std::string& text = reader_.number_text();
    args_.push_back({pending_, reader_.item_line(), reader_.item_column(),
                     text, v});
    if (!HasDigit(text))
      Warn(reader_.item_line(), reader_.item_column(),
           "argument " + std::to_string(args_.size()) + " of " +
               std::string(CommandName(command_)) + " is " + Quoted(text) +
               ": no digits, read as 0");
  }

  void Warn(int64_t line, int64_t column, std::string message) {
    out_.push_back({line, column, false, std::move(message)});
  }
  void Error(int64_t line, int64_t column, std::string message) {
    out_.push_back({line, column, true, std::move(message)});
  }

  void CommandItem(const std::string& item);
  void Failed(const ScriptError& error);
  std::string Refusal();
  void Geometry();

  platform::Machine& machine_;
  ItemReader& reader_;
  std::vector<Diagnostic>& out_;
  Command command_ = Command::kNone;
  int64_t line_ = 0, column_ = 0;  // of the command item
  Argument::Kind pending_ = Argument::kInteger;
  std::vector<Argument> args_;
  // The last command with arguments, and the line its last one began on.
  Command last_with_args_ = Command::kNone;
  int64_t last_args_line_ = 0, last_command_line_ = 0;
  int64_t text_mode_cls_ = 0;  // line of a CLS that gave text mode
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
  args_.clear();
  const bool ended_at_comma =
      reader_.line() == line_ && !reader_.OnlyBlanksLeft();
  switch (command_) {
    case Command::kNone: {
      if (item.empty() || (skipping_ && IsNumber(item)) ||
          line_ == quiet_line_)
        return;
      skipping_ = true;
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
      Warn(line_, column_, message);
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
  const platform::ModeInfo& before = machine_.display().mode();
  RunLine(item);
  if (command_ == Command::kCls && machine_.display().mode().text && !before.text)
    text_mode_cls_ = line_;
  if (command_ == Command::kScreen) text_mode_cls_ = 0;
  if (!args_.empty()) {
    last_with_args_ = command_;
    last_args_line_ = args_.back().line;
    last_command_line_ = line_;
  }
  Geometry();
}

void Checker::Geometry() {
  const platform::ModeInfo& m = machine_.display().mode();
  auto off = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return std::max(x1, x2) < 0 || std::min(x1, x2) >= m.width ||
           std::max(y1, y2) < 0 || std::min(y1, y2) >= m.height;
  };
  std::string screen = std::to_string(m.width) + "x" + std::to_string(m.height);
  if (command_ == Command::kBox && args_.size() == 10) {
    int64_t x1 = int64_t(args_[1].value), y1 = int64_t(args_[2].value);
    int64_t x2 = int64_t(args_[3].value), y2 = int64_t(args_[4].value);
    int64_t n = int64_t(args_[5].text.size());
    if (off(x1, y1, x2, y2))
      Warn(line_, column_, "BOX lies wholly off the " + screen + " screen");
    if (x1 == x2 || y1 == y2)
      Warn(line_, column_, std::string("BOX has zero ") +
                               (x1 == x2 ? "width" : "height"));
    else if (n > 0 && x1 + 4 + 8 * n > std::max(x1, x2))
      Warn(args_[5].line, args_[5].column,
           "the caption (" + std::to_string(8 * n) +
               " pixels from x1 + 5) is wider than its window");
    if (args_[7].value != 0)
      Warn(args_[7].line, args_[7].column,
           "BOX's 8th argument is reserved and has no effect");
  } else if (command_ == Command::kButton && args_.size() == 5) {
    int64_t x = int64_t(args_[0].value), y = int64_t(args_[1].value);
    int64_t n = int64_t(args_[3].text.size());
    if (off(x, y, x + 8 * n + 52, y + 23))
      Warn(line_, column_, "BUTTON lies wholly off the " + screen + " screen");
  }
}

std::string Checker::Refusal() {
  platform::Display& d = machine_.display();
  const platform::ModeInfo& m = d.mode();
  std::string mode = "mode " + std::to_string(m.number);
  auto value = [&](size_t i) {
    return i < args_.size() ? std::to_string(int64_t(args_[i].value)) : "";
  };
  switch (command_) {
    case Command::kPrint:
      return "this PRINT item is too short to hold its text";
    case Command::kScreen:
      return "SCREEN " + value(0) + ": no such mode (modes: " + ModeList() + ")";
    case Command::kColor: {
      std::string s = "COLOR " + value(0) +
                      (args_.size() > 1 ? ", " + value(1) : "") + ": " + mode +
                      " refuses it";
      auto fg = ColourRange(m.number, false), bg = ColourRange(m.number, true);
      if (!fg && !bg) return s + " (it has no COLOR)";
      auto range = [](const char* what, std::optional<std::pair<int, int>> r) {
        return r ? std::string(what) + " " + std::to_string(r->first) + " to " +
                       std::to_string(r->second)
                 : std::string("no ") + what;
      };
      return s + " (" + range("foreground", fg) + ", " +
             range("background", bg) + ")";
    }
    case Command::kLocate:
    case Command::kCenter: {
      std::string s = std::string(CommandName(command_)) + " row " + value(0);
      if (command_ == Command::kLocate) {
        s += ", column " + value(1);
      } else {
        size_t n = args_.size() > 1 ? args_[1].text.size() : 0;
        s += ", a text of " + std::to_string(n) +
             (n == 1 ? " character" : " characters") + " from column " +
             std::to_string(CenterColumn(n));
      }
      return s + ": " + mode + " has rows 1 to " + std::to_string(m.rows) +
             " and columns 1 to " + std::to_string(m.columns);
    }
    case Command::kBox:
    case Command::kButton: {
      std::string s = std::string(CommandName(command_)) +
                      " draws pixels, and " + mode + " is a text mode";
      if (text_mode_cls_)
        s += " (the CLS on line " + std::to_string(text_mode_cls_) +
             " returned to it: no SCREEN came before; begin the script with "
             "SCREEN 9)";
      return s;
    }
    default:
      return "the display refuses it in " + mode;
  }
}

void Checker::Failed(const ScriptError& error) {
  std::string name(ErrorName(error.kind));
  for (char& c : name) c = char(std::tolower(uint8_t(c)));
  std::string command(CommandName(command_));
  size_t k = args_.size() + 1;  // the argument being read
  switch (error.kind) {
    case ErrorKind::kInputPastEnd:
      Error(line_, column_,
            name + ": the file ends after " + std::to_string(k - 1) +
                (k == 2 ? " argument" : " arguments") + " of " + command);
      return;
    case ErrorKind::kOverflow:
    case ErrorKind::kTypeMismatch: {
      std::string kind = pending_ == Argument::kInteger
                             ? "an integer (-32768 to 32767)"
                             : "a single-precision number";
      Error(reader_.item_line(), reader_.item_column(),
            name + ": argument " + std::to_string(k) + " of " + command + ", " +
                Quoted(reader_.number_text()) +
                (error.kind == ErrorKind::kOverflow ? ", does not fit "
                                                    : ", has a type that does not fit ") +
                kind);
      return;
    }
    case ErrorKind::kIllegalFunctionCall:
      Error(line_, column_, name + ": " + Refusal());
      return;
  }
}

}  // namespace

std::vector<Diagnostic> CheckScript(ByteSource& file, bool utf8) {
  std::vector<Diagnostic> out;
  std::vector<std::pair<int64_t, uint32_t>> replaced;
  Utf8Source decoded(file, utf8, [&](int64_t offset, uint32_t code_point) {
    replaced.emplace_back(offset, code_point);
  });
  Scanner scanner(decoded, !decoded.utf8());
  platform::Machine machine;
  StartScreen(machine.display());
  ItemReader reader(scanner);
  Checker checker(machine, reader, out);
  checker.Run();
  scanner.Drain();

  auto at = [&](int64_t offset, bool error, std::string message) {
    auto [line, column] = scanner.Position(offset);
    out.push_back({line, column, error, std::move(message)});
  };
  if (scanner.lone_lf > 0 && scanner.cr_lf == 0)
    at(scanner.first_lone_lf, false,
       "line ends are LF only: the player needs CR LF and reads this file as "
       "a few long items (wexapro --check --fix converts it)");
  else if (scanner.lone_lf > 0)
    at(scanner.first_lone_lf, false,
       "mixed line ends: " + std::to_string(scanner.lone_lf) +
           " end in LF alone, the first here; the player needs CR LF "
           "(wexapro --check --fix converts them)");
  if (scanner.nuls > 0)
    at(scanner.first_nul, false,
       std::to_string(scanner.nuls) +
           " NUL bytes, the first here: this does not look like a script");
  if (scanner.utf8_sequences > 0)
    at(scanner.first_utf8, false,
       "UTF-8 text (" + std::to_string(scanner.utf8_sequences) +
           (scanner.utf8_sequences == 1 ? " character" : " characters") +
           ", the first here) in a script without the UTF-8 mark: "
           "it plays as code page 437; begin the file with the mark "
           "(EF BB BF) or play it with --utf8");
  if (scanner.after_ctrl_z > 0)
    at(scanner.ctrl_z, false,
       std::to_string(scanner.after_ctrl_z) +
           " bytes after Ctrl-Z (code 26), which ends the script: they are "
           "never read");
  for (auto [offset, code_point] : replaced) {
    char hex[16];
    if (code_point >= Utf8Source::kMalformed) {
      std::snprintf(hex, sizeof hex, "0x%02X",
                    unsigned(code_point - Utf8Source::kMalformed));
      at(offset, false, std::string("byte ") + hex +
                            " is not part of a UTF-8 character: shown as ?");
    } else {
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code_point));
      at(offset, false, std::string(hex) +
                            " has no code page 437 form: shown as ?");
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::tie(a.line, a.column) <
                            std::tie(b.line, b.column);
                   });
  return out;
}

std::string FormatDiagnostic(const std::string& path, const Diagnostic& d) {
  std::string where = path + ":";
  if (d.line > 0)
    where += std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
  return where + (d.error ? " error: " : " warning: ") + d.message;
}

int64_t LoneLineFeeds(const std::string& bytes) {
  int64_t n = 0;
  for (size_t i = 0; i < bytes.size() && bytes[i] != char(kCtrlZ); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ++n;
  return n;
}

std::string WithCrLf(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  size_t i = 0;
  for (; i < bytes.size() && bytes[i] != char(kCtrlZ); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  out.append(bytes, i, std::string::npos);
  return out;
}

namespace {

std::string ErrnoText(int e) { return std::system_category().message(e); }

// The whole file, or an error message.
std::optional<std::string> ReadAll(const std::string& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText(errno);
    return std::nullopt;
  }
  std::string data;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(chunk, size_t(n));
  }
  ::close(fd);
  return data;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Replaces the file (through a symbolic link: its target) by `data`: a
// temporary file in the same folder, written, synced, given the file's
// permissions, renamed over it. An error message, or "".
std::string ReplaceFile(const std::string& path, const std::string& data) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return ErrnoText(errno);
  std::string target = resolved;
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) return ErrnoText(errno);
  std::string temp = target + ".fix-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot create a file beside it: " + ErrnoText(errno);
  std::string error;
  if (!WriteAll(fd, data) || ::fchmod(fd, st.st_mode & 07777) != 0 ||
      ::fsync(fd) != 0)
    error = ErrnoText(errno);
  if (::close(fd) != 0 && error.empty()) error = ErrnoText(errno);
  if (error.empty() && ::rename(temp.c_str(), target.c_str()) != 0)
    error = ErrnoText(errno);
  if (!error.empty()) {
    ::unlink(temp.c_str());
    return error;
  }
  std::string folder = target.substr(0, target.find_last_of('/') + 1);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return "";
}

}  // namespace

int RunCheck(const std::vector<std::string>& paths, bool fix, bool utf8,
             std::ostream& out) {
  int64_t errors = 0, warnings = 0;
  for (const std::string& path : paths) {
    auto report = [&](const Diagnostic& d, size_t index) {
      (d.error ? errors : warnings) += 1;
      if (index < kShownPerFile) out << FormatDiagnostic(path, d) << "\n";
    };
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      report({0, 0, true, "is a folder, not a script"}, 0);
      continue;
    }
    if (fix) {
      std::string error;
      std::optional<std::string> data = ReadAll(path, error);
      if (data && LoneLineFeeds(*data) > 0) {
        int64_t n = LoneLineFeeds(*data);
        error = ReplaceFile(path, WithCrLf(*data));
        if (error.empty())
          out << path << ": fixed: " << n << " line ends now CR LF\n";
        else
          report({0, 0, true, "cannot fix the line ends: " + error}, 0);
      }
    }
    std::unique_ptr<FileSource> file = FileSource::Open(path);
    if (!file) {
      int e = errno;
      report({0, 0, true, "cannot open it: " +
                              (e ? ErrnoText(e) : std::string("not a file"))},
             0);
      continue;
    }
    std::vector<Diagnostic> found;
    try {
      found = CheckScript(*file, utf8);
    } catch (const std::system_error& e) {
      found.push_back({0, 0, true, "cannot read it: " + e.code().message()});
    }
    for (size_t i = 0; i < found.size(); ++i) report(found[i], i);
    if (found.size() > kShownPerFile)
      out << path << ": note: " << found.size() - kShownPerFile
          << " more diagnostics not shown\n";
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
