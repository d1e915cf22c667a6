#include "interpreter/failure.h"

#include <optional>
#include <utility>

namespace interpreter {
namespace {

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

// Why the display refused the command.
std::string Refusal(const FailureFacts& f) {
  const std::vector<ArgumentRead>& args = *f.arguments;
  const platform::ModeInfo& m = *f.mode;
  std::string mode = "mode " + std::to_string(m.number);
  auto value = [&](size_t i) {
    return i < args.size() ? std::to_string(int64_t(args[i].value)) : "";
  };
  switch (f.command) {
    case Command::kPrint:
      return "this PRINT item is too short to hold its text";
    case Command::kScreen:
      return "SCREEN " + value(0) + ": no such mode (modes: " + ModeList() + ")";
    case Command::kColor: {
      std::string s = "COLOR " + value(0) +
                      (args.size() > 1 ? ", " + value(1) : "") + ": " + mode +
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
      std::string s = std::string(CommandName(f.command)) + " row " + value(0);
      if (f.command == Command::kLocate) {
        s += ", column " + value(1);
      } else {
        size_t n = args.size() > 1 ? args[1].length : 0;
        s += ", a text of " + std::to_string(n) +
             (n == 1 ? " character" : " characters") + " from column " +
             std::to_string(CenterColumn(n));
      }
      return s + ": " + mode + " has rows 1 to " + std::to_string(m.rows) +
             " and columns 1 to " + std::to_string(m.columns);
    }
    case Command::kBox:
    case Command::kButton: {
      std::string s = std::string(CommandName(f.command)) +
                      " draws pixels, and " + mode + " is a text mode";
      if (f.text_mode_cls_line)
        s += " (the CLS on line " + std::to_string(f.text_mode_cls_line) +
             " returned to it: no SCREEN came before; begin the script with "
             "SCREEN 9)";
      return s;
    }
    default:
      return "the display refuses it in " + mode;
  }
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string s = "'";
  s += text.substr(0, 40);
  if (text.size() > 40) s += "...";
  return s + "'";
}

std::string ScreenText(std::string_view message) {
  std::string s;
  for (char c : message) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else if (uint8_t(c) < 32) s += '?';
    else s += c;
  }
  return s;
}

std::string FailureDetail(script::ErrorKind kind, const FailureFacts& f) {
  std::string command(CommandName(f.command));
  size_t k = f.arguments->size() + 1;  // the argument being read
  switch (kind) {
    case script::ErrorKind::kInputPastEnd:
      return "the file ends after " + std::to_string(k - 1) +
             (k == 2 ? " argument" : " arguments") + " of " + command;
    case script::ErrorKind::kOverflow:
    case script::ErrorKind::kTypeMismatch: {
      std::string type = f.pending == ArgumentRead::kInteger
                             ? "an integer (-32768 to 32767)"
                             : "a single-precision number";
      return "argument " + std::to_string(k) + " of " + command + ", " +
             Quoted(f.number_text) +
             (kind == script::ErrorKind::kOverflow
                  ? ", does not fit "
                  : ", has a type that does not fit ") +
             type;
    }
    case script::ErrorKind::kIllegalFunctionCall:
      return Refusal(f);
  }
  return "";
}

}  // namespace interpreter
