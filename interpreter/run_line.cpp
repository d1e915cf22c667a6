/*
 * Carries out one command of a script. RunLine gets the item that names the command, lets
 * FindCommand classify it, reads the arguments from the same reader the item came from, and then
 * acts on the machine's display. The order and number of those reads are the script's format: one
 * too few, and the next argument would be run as a command. The screen mode is kept between calls,
 * since COLOR and CLS depend on it. Failures leave as ScriptFailure with the command's name.
 */
#include "interpreter/run_line.h"

#include <algorithm>
#include <string_view>

#include "widgets/widgets.h"

namespace interpreter {
namespace {

// Whether `item` begins with `keyword` (upper case), letters compared
// without regard to case.
bool StartsWith(std::string_view item, std::string_view keyword) {
  if (item.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    char c = item[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  return true;
}

// Needs the whole item to match: "BOXES" is no command, while "PRINTER" passes StartsWith for
// PRINT.
bool Is(std::string_view item, std::string_view keyword) {
  return item.size() == keyword.size() && StartsWith(item, keyword);
}

}  // namespace

// Computes 41 - n / 2, a half going to the even neighbour: 10 characters start in column 36, 5
// (38.5) in 38, and 7 (37.5) also in 38.
int64_t CenterColumn(size_t n) {
  // Any length beyond 2^40 gives a column far off the screen; the bound
  // keeps the arithmetic in 64 bits whatever the width of size_t.
  int64_t half = int64_t(std::min<uint64_t>(uint64_t(n), uint64_t(1) << 40) / 2);
  if (n % 2 == 0) return 41 - half;
  // 40.5 - half: the even one of 40 - half and 41 - half.
  int64_t low = 40 - half;
  return low % 2 == 0 ? low : low + 1;
}

void CenterText(platform::Display& display, int16_t row,
                const std::string& text) {
  // 80 characters start in column 1 and 84 in -1; longer texts stay at -1, which also makes the
  // cast to int lossless.
  int64_t column = std::max<int64_t>(CenterColumn(text.size()), -1);
  display.Locate(row, int(column));
  display.Print(text, false);
}

void WaitSeconds(platform::Machine& machine, float seconds) {
  // A new wait: a host that speeds long waits up measures this one alone,
  // not together with the waits just before it.
  machine.WaitBegins();
  double start = machine.MonotonicSeconds();
  // The comparison is strict, so 0 seconds lasts until the clock has moved, while a negative time
  // ends at the first test.
  while (!(machine.MonotonicSeconds() - start > double(seconds)) &&
         !machine.WaitEnded()) {
  }
}

Command FindCommand(std::string_view item) {
  if (!item.empty() && item[0] == '\'') return Command::kComment;
  // Must come before the plain PRINT test, which would match this item too.
  if (StartsWith(item, "PRINT .")) return Command::kPrintDot;
  if (StartsWith(item, "PRINT")) return Command::kPrint;
  if (StartsWith(item, "COLOR")) return Command::kColor;
  if (StartsWith(item, "SCREEN")) return Command::kScreen;
  if (StartsWith(item, "CLS")) return Command::kCls;
  if (StartsWith(item, "CENTER")) return Command::kCenter;
  if (StartsWith(item, "BEEP")) return Command::kBeep;
  if (StartsWith(item, "LOCATE")) return Command::kLocate;
  if (StartsWith(item, "SLEEP")) return Command::kSleep;
  if (Is(item, "BOX")) return Command::kBox;
  if (Is(item, "BUTTON")) return Command::kButton;
  // Text that matches nothing is not an error: RunLine passes over it without reading any
  // arguments.
  return Command::kNone;
}

std::string_view CommandName(Command command) {
  switch (command) {
    case Command::kPrintDot:
    case Command::kPrint: return "PRINT";
    case Command::kColor: return "COLOR";
    case Command::kScreen: return "SCREEN";
    case Command::kCls: return "CLS";
    case Command::kCenter: return "CENTER";
    case Command::kBeep: return "BEEP";
    case Command::kLocate: return "LOCATE";
    case Command::kSleep: return "SLEEP";
    case Command::kBox: return "BOX";
    case Command::kButton: return "BUTTON";
    default: return "";
  }
}

// Cuts the text out by position, without looking at the characters between PRINT and the text.
// PRINT "Hi" has 10 characters, so 2 are taken from index 7; with a semicolon it has 11, and again
// 2 are taken. The length tests keep the subtraction from wrapping below zero. The text is a view
// into `item`, which must outlive it.
PrintForm FindPrintForm(std::string_view item) {
  size_t length = item.size();
  char last = item.back();  // "PRINT" is there, so the item is not empty
  if (last == ';') {
    if (length < 9) return {PrintForm::kTooShort, {}, false};
    return {PrintForm::kText, item.substr(7, length - 9), false};
  }
  if (last == '"') {
    if (length < 8) return {PrintForm::kTooShort, {}, true};
    return {PrintForm::kText, item.substr(7, length - 8), true};
  }
  return {};
}

void Interpreter::RunLine(const std::string& item) {
  const Command found = FindCommand(item);
  if (found == Command::kNone || found == Command::kComment) return;
  const std::string command(CommandName(found));
  // Taken before the arguments are read, because reading them moves the reader on.
  const int64_t line = reader_.item_line();  // where the command item began
  platform::Display& display = machine_.display();
  try {
    switch (found) {
      case Command::kPrintDot:
        // The dot itself is not printed: the item gives an empty line, or nothing at all when a
        // semicolon follows.
        if (!StartsWith(item, "PRINT .;")) display.Print("", true);
        break;
      case Command::kPrint:
        Print(item);
        break;
      case Command::kColor: {
        int16_t foreground = ReadInteger();
        // The mode decides how many items belong to COLOR: two below 13, otherwise one. Above 13
        // that one is read but sets no colour.
        if (screen_mode_ < 13) {
          int16_t background = ReadInteger();
          display.SetColor(foreground, background);
        } else if (screen_mode_ == 13) {
          display.SetColor(foreground, std::nullopt);
        }
        break;
      }
      case Command::kScreen:
        screen_mode_ = ReadInteger();
        display.SetMode(screen_mode_);
        break;
      case Command::kCls:
        display.Cls();
        display.SetMode(screen_mode_);
        break;
      case Command::kCenter: {
        // Each argument is read in a statement of its own, because C++ does not fix the order in
        // which the arguments of one call are evaluated.
        int16_t row = ReadInteger();
        std::string text = ReadString();
        CenterText(display, row, text);
        break;
      }
      case Command::kBeep:
        Beep();
        break;
      case Command::kLocate: {
        int16_t row = ReadInteger();
        int16_t column = ReadInteger();
        display.Locate(row, column);
        break;
      }
      case Command::kSleep:
        Sleep(ReadReal());
        break;
      case Command::kBox:
        Box();
        break;
      case Command::kButton:
        Button();
        break;
      default:
        break;
    }
  } catch (const platform::IllegalFunctionCall&) {
    // The display's refusal carries no position, so the command's own line and name are added
    // here.
    throw ScriptFailure(
        ScriptError{ErrorKind::kIllegalFunctionCall, line, command});
  } catch (ScriptFailure& failure) {
    // A name already set is kept. The failure is caught by reference, so the bare throw passes on
    // the changed object.
    if (failure.error().command.empty()) failure.error().command = command;
    throw;
  }
}

void Interpreter::Print(const std::string& item) {
  PrintForm form = FindPrintForm(item);
  // RunLine turns this into a ScriptFailure, as it does for a refusal by the display.
  if (form.kind == PrintForm::kTooShort) throw platform::IllegalFunctionCall();
  if (form.kind == PrintForm::kText)
    machine_.display().Print(form.text, form.line_end);
}

// All argument items are read before the one drawing call.
void Interpreter::Box() {
  // Ten items in the script's order; a failure while reading leaves the screen untouched.
  int16_t fill = ReadInteger();
  int16_t x1 = ReadInteger();
  int16_t y1 = ReadInteger();
  int16_t x2 = ReadInteger();
  int16_t y2 = ReadInteger();
  std::string caption = ReadString();
  int16_t caption_color = ReadInteger();
  int16_t caption_reserved = ReadInteger();
  int16_t caption_shadow = ReadInteger();
  int16_t style = ReadInteger();
  widgets::DrawWindow(machine_.display(), fill, x1, y1, x2, y2, caption,
                      caption_color, caption_reserved, caption_shadow, style);
}

// Takes five items, the caption fourth, and like Box draws only once all are read.
void Interpreter::Button() {
  int16_t x = ReadInteger();
  int16_t y = ReadInteger();
  int16_t pressed = ReadInteger();
  std::string caption = ReadString();
  int16_t outline = ReadInteger();
  widgets::DrawButton(machine_.display(), x, y, pressed, caption, outline);
}

}  // namespace interpreter
