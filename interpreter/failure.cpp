/*
 * Puts a failed command into words from the facts gathered at the failure. FailureDetail picks the
 * wording by error kind: reading errors are described from the count of arguments read and the
 * pending type, while a display refusal goes on to Refusal, which explains it from the mode and
 * the argument values. RefusedArgument separately works out which argument is to blame, so a
 * caller can point at it. `arguments` must be set for every kind of error, `mode` for a refusal.
 */
#include "interpreter/failure.h"

#include <array>
#include <optional>
#include <utility>

namespace interpreter {
namespace {

// The lowest and highest value the display takes as one colour argument in
// `mode` (found by asking it, once for every mode); nullopt when it takes
// none.
std::optional<std::pair<int, int>> ColourRange(int mode, bool background) {
  using Range = std::optional<std::pair<int, int>>;
  // Filled on the first call and kept for the whole run. The probe is a display of its own, so the
  // script's mode and colours are not disturbed.
  static const std::array<std::array<Range, 2>, 256> ranges = [] {
    std::array<std::array<Range, 2>, 256> r{};
    platform::Display probe;
    for (int m = 0; m < 256; ++m) {
      if (!platform::FindMode(m)) continue;
      probe.SetMode(m);
      for (int b = 0; b < 2; ++b) {
        for (int v = 0; v <= 255; ++v) {
          try {
            // One colour is set and the other left out, so that a refusal can only concern the
            // value being tried.
            if (b)
              probe.SetColor(std::nullopt, v);
            else
              probe.SetColor(v, std::nullopt);
            // The first value accepted sets both ends and each later one moves the upper end: if 0
            // to 15 are accepted, the pair ends as 0, 15. Only the ends are kept, so a refused
            // value between them would not show.
            if (!r[size_t(m)][size_t(b)]) r[size_t(m)][size_t(b)] = std::make_pair(v, v);
            r[size_t(m)][size_t(b)]->second = v;
          } catch (const platform::IllegalFunctionCall&) {
          }
        }
      }
    }
    return r;
  }();
  return mode >= 0 && mode < 256 ? ranges[size_t(mode)][background ? 1 : 0] : std::nullopt;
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
  // An argument that was not read gives an empty string. The cast drops the decimals that
  // to_string would write for a double.
  auto value = [&](size_t i) {
    return i < args.size() ? std::to_string(int64_t(args[i].value)) : "";
  };
  switch (f.command) {
    case Command::kPrint:
      return "this PRINT item is too short to hold its text";
    case Command::kScreen:
      return "SCREEN " + value(0) + ": no such mode (modes: " + ModeList() + ")";
    case Command::kColor: {
      // The background is named only if it was read, since the interpreter reads a single COLOR
      // argument from mode 13 on.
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
        // Only the text's length was recorded, which is enough to work out the column again. A
        // text of 82 characters gives 41 - 41, so the message says "from column 0".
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

// The limit counts bytes: 40 are quoted whole, 41 become the first 40 and "...". Control codes
// pass through unchanged here.
std::string Quoted(std::string_view text) {
  std::string s = "'";
  s += text.substr(0, 40);
  if (text.size() > 40) s += "...";
  return s + "'";
}

std::string ScreenText(std::string_view message) {
  std::string s;
  // The comparison with 32 is made on an unsigned byte; as a signed char, bytes from 128 up would
  // be negative and turn into '?'.
  for (char c : message) {
    if (c == '\r') s += "\\r";
    else if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else if (uint8_t(c) < 32) s += '?';
    else s += c;
  }
  return s;
}

// Judges by the limits in `m` and does not ask the display again, so it is meaningful only once a
// refusal has happened. The result is an index into `args`, counted from 0.
std::optional<size_t> RefusedArgument(Command command,
                                      const std::vector<ArgumentRead>& args,
                                      const platform::ModeInfo& m) {
  // An argument that was not read is never outside; the size test also guards the access.
  auto outside = [&](size_t i, int64_t low, int64_t high) {
    return i < args.size() && (args[i].value < double(low) || args[i].value > double(high));
  };
  std::optional<size_t> at;
  switch (command) {
    case Command::kScreen:
      at = 0;
      break;
    case Command::kColor:
      if (m.foreground_last < 0) return std::nullopt;
      if (outside(0, 0, m.foreground_last))
        at = 0;
      else if (args.size() > 1 && (m.background == platform::Background::kNone ||
                                   outside(1, 0, m.background_last)))
        at = 1;
      break;
    // With the row in range, the column must be the cause. For CENTER, index 1 is then the text:
    // its length put the column off the screen.
    case Command::kLocate:
    case Command::kCenter:
      // CENTER's column comes from its text.
      at = outside(0, 1, m.rows) ? 0 : 1;
      break;
    default:
      break;
  }
  // The cases above may choose an index without checking that it was read, so this keeps callers
  // from indexing past the end.
  if (at && *at >= args.size()) return std::nullopt;
  return at;
}

std::string FailureDetail(script::ErrorKind kind, const FailureFacts& f) {
  std::string command(CommandName(f.command));
  // An argument is recorded only after its read succeeds, so the failing one is the next. With two
  // recorded, k is 3 and the file "ends after 2 arguments"; k equal to 2 means one was read, hence
  // the singular.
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
