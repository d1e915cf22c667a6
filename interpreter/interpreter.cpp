#include "interpreter/interpreter.h"

#include <algorithm>
#include <string_view>

#include "script/objects.h"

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

bool Is(std::string_view item, std::string_view keyword) {
  return item.size() == keyword.size() && StartsWith(item, keyword);
}

}  // namespace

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
  int64_t column = std::max<int64_t>(CenterColumn(text.size()), -1);
  display.Locate(row, int(column));
  display.Print(text, false);
}

void WaitSeconds(platform::Machine& machine, float seconds) {
  // A new wait: a host that speeds long waits up measures this one alone,
  // not together with the waits just before it.
  if (machine.host()) machine.host()->Yield();
  double start = machine.MonotonicSeconds();
  while (!(machine.MonotonicSeconds() - start > double(seconds))) {
  }
}

void Interpreter::RunLine(const std::string& item) {
  if (!item.empty() && item[0] == '\'') return;  // comment
  const char* command = "";
  const int64_t line = reader_.item_line();  // where the command item began
  platform::Display& display = machine_.display;
  try {
    if (StartsWith(item, "PRINT .")) {
      command = "PRINT";
      if (!StartsWith(item, "PRINT .;")) display.Print("", true);
    } else if (StartsWith(item, "PRINT")) {
      command = "PRINT";
      Print(item);
    } else if (StartsWith(item, "COLOR")) {
      command = "COLOR";
      int16_t foreground = reader_.ReadInteger();
      if (screen_mode_ < 13) {
        int16_t background = reader_.ReadInteger();
        display.SetColor(foreground, background);
      } else if (screen_mode_ == 13) {
        display.SetColor(foreground, std::nullopt);
      }
    } else if (StartsWith(item, "SCREEN")) {
      command = "SCREEN";
      screen_mode_ = reader_.ReadInteger();
      display.SetMode(screen_mode_);
    } else if (StartsWith(item, "CLS")) {
      command = "CLS";
      display.Cls();
      display.SetMode(screen_mode_);
    } else if (StartsWith(item, "CENTER")) {
      command = "CENTER";
      int16_t row = reader_.ReadInteger();
      std::string text = reader_.ReadString();
      CenterText(display, row, text);
    } else if (StartsWith(item, "BEEP")) {
      command = "BEEP";
      machine_.Beep();
    } else if (StartsWith(item, "LOCATE")) {
      command = "LOCATE";
      int16_t row = reader_.ReadInteger();
      int16_t column = reader_.ReadInteger();
      display.Locate(row, column);
    } else if (StartsWith(item, "SLEEP")) {
      command = "SLEEP";
      WaitSeconds(machine_, reader_.ReadReal());
    } else if (Is(item, script::kWindowCommand)) {
      command = "BOX";
      Box();
    } else if (Is(item, script::kButtonCommand)) {
      command = "BUTTON";
      Button();
    }
  } catch (const platform::IllegalFunctionCall&) {
    throw script::ScriptFailure(script::ScriptError{
        script::ErrorKind::kIllegalFunctionCall, line, command});
  } catch (script::ScriptFailure& failure) {
    if (failure.error().command.empty()) failure.error().command = command;
    throw;
  }
}

// The text is cut out by position: the first 7 characters go, and the last
// 2 (";" form) or the last 1 (closing quote form).
void Interpreter::Print(const std::string& item) {
  size_t length = item.size();
  char last = item.back();  // "PRINT" is there, so the item is not empty
  if (last == ';') {
    if (length < 9) throw platform::IllegalFunctionCall();
    machine_.display.Print(std::string_view(item).substr(7, length - 9), false);
  } else if (last == '"') {
    if (length < 8) throw platform::IllegalFunctionCall();
    machine_.display.Print(std::string_view(item).substr(7, length - 8), true);
  }
}

// All argument items are read before the one drawing call.
void Interpreter::Box() {
  script::Draw(machine_.display, script::ReadWindow(reader_));
}

void Interpreter::Button() {
  script::Draw(machine_.display, script::ReadButton(reader_));
}

}  // namespace interpreter
