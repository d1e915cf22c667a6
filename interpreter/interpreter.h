// The line dispatcher and the commands of a script.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "script/item_reader.h"

namespace interpreter {

// Column at which CenterText starts a text of n characters: 41 - n / 2,
// exact halves rounded to the even neighbour. Below 1 from 81 characters on.
int64_t CenterColumn(size_t n);

// Prints `text` centred on `row` (assuming 80 columns), without a line end.
// A position off the screen throws platform::IllegalFunctionCall.
void CenterText(platform::Display& display, int16_t row,
                const std::string& text);

// Waits until the first clock reading more than `seconds` after the start,
// on the monotonic tick clock (a wait over midnight lasts its full time).
// Zero waits for the next tick; a negative value returns at once.
void WaitSeconds(platform::Machine& machine, float seconds);

// What a command item stands for. Keywords are compared without regard to
// case; BOX and BUTTON must be the whole item, the others begin it.
enum class Command {
  kNone, kComment, kPrintDot, kPrint, kColor, kScreen, kCls, kCenter, kBeep,
  kLocate, kSleep, kBox, kButton,
};
Command FindCommand(std::string_view item);
// The keyword as written in upper case ("" for kNone and kComment).
std::string_view CommandName(Command command);

// What a PRINT item prints: its text is cut out by position, the first 7
// characters go, and the last 2 (";" form) or the last 1 (closing quote).
struct PrintForm {
  enum Kind { kNothing, kText, kTooShort } kind = kNothing;
  std::string_view text;  // kText: a view into the item
  bool line_end = false;
};
PrintForm FindPrintForm(std::string_view item);  // item begins with PRINT

// Executes command items, reading their argument items from the reader.
class Interpreter {
 public:
  Interpreter(platform::Machine& machine, script::ItemReader& reader)
      : machine_(machine), reader_(reader) {}
  virtual ~Interpreter() = default;

  // Runs one command item, the item the reader read last. A failure throws
  // ScriptFailure naming the command's keyword: a bad argument item with its
  // own line, a display refusal as "Illegal function call" with the line of
  // the command item.
  void RunLine(const std::string& item);

  // The mode the last SCREEN command asked for (0 before any).
  int16_t screen_mode() const { return screen_mode_; }

 protected:
  // Every argument item is read, and every wait and beep made, through
  // these (a checker reads the same arguments without playing).
  virtual int16_t ReadInteger() { return reader_.ReadInteger(); }
  virtual float ReadReal() { return reader_.ReadReal(); }
  virtual std::string ReadString() { return reader_.ReadString(); }
  virtual void Sleep(float seconds) { WaitSeconds(machine_, seconds); }
  virtual void Beep() { machine_.Beep(); }

 private:
  void Print(const std::string& item);
  void Box();
  void Button();

  platform::Machine& machine_;
  script::ItemReader& reader_;
  int16_t screen_mode_ = 0;
};

}  // namespace interpreter
