/*
 * Runs a script's commands one item at a time against the machine's display. RunLine finds the
 * command, reads its arguments through Integer, Real and String, and then makes the display call.
 * Those three go through virtual reads and note each argument, so a derived class can change the
 * reading while the record stays complete. Errors from reader and display meet in RunLine's
 * handlers, which turn them into one ScriptFailure built from that record, the pending type and
 * the current mode.
 */
#include "interpreter/interpreter.h"

#include <algorithm>
#include <string_view>

#include "interpreter/failure.h"
#include "platform/colours.h"
#include "script/objects.h"
#include "text/ascii.h"
#include "widgets/objects.h"

namespace interpreter {
namespace {

// The play screen: mode 9 filled cyan from its corner.
constexpr int kPlayMode = 9;

}  // namespace

void StartScreen(platform::Display& display) {
  display.SetMode(kPlayMode);
  display.FloodFill(0, 0, platform::colours::kCyan);
}

int64_t CenterColumn(size_t n) {
  // Any length beyond 2^40 gives a column far off the screen; the bound
  // keeps the arithmetic in 64 bits whatever the width of size_t.
  int64_t half = int64_t(std::min<uint64_t>(uint64_t(n), uint64_t(1) << 40) / 2);
  if (n % 2 == 0) return 41 - half;
  // 40.5 - half: the even one of 40 - half and 41 - half.
  int64_t low = 40 - half;
  // For n = 5 the exact column is 38.5 and low is 38, which is kept; for n = 7 it is 37.5 and low
  // is 37, which becomes 38. The test also holds for negative values, where an odd remainder is
  // -1.
  return low % 2 == 0 ? low : low + 1;
}

void CenterText(platform::Display& display, int16_t row,
                const std::string& text) {
  // The bound lets the column fit an int however long the text is; -1 is as far off the screen as
  // any lower value, so the refusal stays.
  int64_t column = std::max<int64_t>(CenterColumn(text.size()), -1);
  display.Locate(row, int(column));
  display.Print(text, false);
}

void WaitSeconds(platform::Machine& machine, float seconds) {
  // A new wait: a host that speeds long waits up measures this one alone,
  // not together with the waits just before it.
  machine.WaitBegins(platform::WaitKind::kTimed);
  double start = machine.MonotonicSeconds();
  while (!(machine.MonotonicSeconds() - start > double(seconds)) &&
         !machine.WaitEnded()) {
  }
}

// The text is a view into `item`, which must outlive the result. PRINT "Hi"; has 11 characters and
// gives 2 from position 7; without the semicolon it has 10 and gives the same 2. The length tests
// come first because the unsigned subtraction would wrap round. Any other last character prints
// nothing.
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
  // Returns before the record is cleared, so arguments() still shows the last real command's.
  if (found == Command::kNone || found == Command::kComment) return;
  // Where the command item began.
  const int64_t line = reader_.item_line(), column = reader_.item_column();
  platform::Display& display = machine_.display();
  arguments_.clear();
  // Builds the error at the moment of failure, while the record, the reader and the display's mode
  // still describe it.
  auto fail = [&](script::ErrorKind kind, int64_t at_line, int64_t at_column) {
    FailureFacts facts{found, &arguments_, pending_, reader_.number_text(),
                       &display.mode(), text_mode_cls_line_};
    return script::ScriptFailure(script::ScriptError{
        kind, at_line, std::string(CommandName(found)), at_column,
        FailureDetail(kind, facts)});
  };
  try {
    switch (found) {
      case Command::kPrintDot:
        if (!text::AsciiStartsWithFold(item, "PRINT .;")) display.Print("", true);
        break;
      case Command::kPrint:
        Print(item);
        break;
      case Command::kColor: {
        int16_t foreground = Integer();
        // The mode decides how many items belong to COLOR: two below 13, otherwise one. Reading a
        // different number would make the next argument run as a command, or a command be taken as
        // an argument. Above 13 the value is read and no colour is set.
        if (screen_mode_ < 13) {
          int16_t background = Integer();
          display.SetColor(foreground, background);
        } else if (screen_mode_ == 13) {
          display.SetColor(foreground, std::nullopt);
        }
        break;
      }
      case Command::kScreen:
        // Stored before the display is asked, so a refused mode stays in screen_mode_ unless a
        // derived class puts the old one back. The CLS note is cleared only once the mode is
        // accepted.
        screen_mode_ = Integer();
        display.SetMode(screen_mode_);
        text_mode_cls_line_ = 0;
        break;
      case Command::kCls: {
        // CLS sets the mode of the last SCREEN again, which is 0 before any, although the start
        // screen is mode 9. The old state is taken first, so that only the CLS that makes the
        // change is noted.
        const bool was_text = display.mode().text;
        display.Cls();
        display.SetMode(screen_mode_);
        if (display.mode().text && !was_text) text_mode_cls_line_ = line;
        break;
      }
      case Command::kCenter: {
        int16_t row = Integer();
        std::string text = String();
        CenterText(display, row, text);
        break;
      }
      case Command::kBeep:
        Beep();
        break;
      case Command::kLocate: {
        // Read in separate statements because C++ does not fix the order in which a call's
        // arguments are evaluated.
        int16_t row = Integer();
        int16_t column_value = Integer();
        display.Locate(row, column_value);
        break;
      }
      case Command::kSleep:
        Sleep(Real());
        break;
      case Command::kBox:
        Place<script::Window>();
        break;
      case Command::kButton:
        Place<script::Button>();
        break;
      default:
        break;
    }
  } catch (const platform::IllegalFunctionCall&) {
    throw fail(script::ErrorKind::kIllegalFunctionCall, line, column);
  } catch (const script::ScriptFailure& failure) {
    // The reader's error carries its kind; position and wording are made anew. A number that fails
    // is still the reader's last item, so its own position is used.
    const script::ErrorKind kind = failure.error().kind;
    if (kind == script::ErrorKind::kInputPastEnd) throw fail(kind, line, column);
    throw fail(kind, reader_.item_line(), reader_.item_column());
  }
}

int16_t Interpreter::Integer() {
  // Set before the read so that a failure can name the type expected; the argument is noted only
  // after the read returns.
  pending_ = ArgumentRead::kInteger;
  int16_t v = ReadInteger();
  arguments_.push_back({pending_, reader_.item_line(), reader_.item_column(),
                        double(v), 0});
  return v;
}

float Interpreter::Real() {
  pending_ = ArgumentRead::kReal;
  float v = ReadReal();
  arguments_.push_back({pending_, reader_.item_line(), reader_.item_column(),
                        double(v), 0});
  return v;
}

std::string Interpreter::String() {
  pending_ = ArgumentRead::kString;
  std::string s = ReadString();
  arguments_.push_back({pending_, reader_.item_line(), reader_.item_column(),
                        0, s.size()});
  return s;
}

void Interpreter::Print(const std::string& item) {
  PrintForm form = FindPrintForm(item);
  if (form.kind == PrintForm::kTooShort) throw platform::IllegalFunctionCall();
  if (form.kind == PrintForm::kText)
    machine_.display().Print(form.text, form.line_end);
}

void Interpreter::Draw(const script::Window& window) {
  widgets::Draw(machine_.display(), window);
}

void Interpreter::Draw(const script::Button& button) {
  widgets::Draw(machine_.display(), button);
}

template <class Object>
void Interpreter::Place() {
  // The object is complete before Draw is entered, so a failed read draws nothing. Its type
  // selects the Draw overload, which a derived class may replace.
  Draw(script::ReadWith<Object>([&] { return Integer(); },
                                [&] { return String(); }));
}

}  // namespace interpreter
