// The line dispatcher and the commands of a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "script/commands.h"
#include "script/item_reader.h"
#include "script/objects.h"

namespace interpreter {

// The screen a script starts on: mode 9, cyan.
void StartScreen(platform::Display& display);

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

// What a command item stands for: the script format's table.
using script::Command;
using script::CommandName;
using script::FindCommand;

// What a PRINT item prints: its text is cut out by position, the first 7
// characters go, and the last 2 (";" form) or the last 1 (closing quote).
struct PrintForm {
  enum Kind { kNothing, kText, kTooShort } kind = kNothing;
  std::string_view text;  // kText: a view into the item
  bool line_end = false;
};
PrintForm FindPrintForm(std::string_view item);  // item begins with PRINT

// An argument item a command has read.
struct ArgumentRead {
  enum Kind { kInteger, kReal, kString } kind = kInteger;
  int64_t line = 0, column = 0;  // where the item began
  double value = 0;              // a number's value
  size_t length = 0;             // a string's characters
};

// Executes command items, reading their argument items from the reader.
class Interpreter {
 public:
  Interpreter(platform::Machine& machine, script::ItemReader& reader)
      : machine_(machine), reader_(reader) {}
  virtual ~Interpreter() = default;

  // Runs one command item, the item the reader read last. A failure throws
  // ScriptFailure naming the command's keyword, with what was wrong in plain
  // words (FailureDetail) and a position: a bad number (overflow, type
  // mismatch) at its own item, input past end of file and a display refusal
  // ("Illegal function call") at the command item.
  void RunLine(const std::string& item);

  // The mode the last SCREEN command asked for (0 before any).
  int16_t screen_mode() const { return screen_mode_; }
  // The arguments the last command read, in order.
  const std::vector<ArgumentRead>& arguments() const { return arguments_; }

 protected:
  // Every argument item is read, and every wait and beep made, through
  // these (a checker reads the same arguments without playing).
  virtual int16_t ReadInteger() { return reader_.ReadInteger(); }
  virtual float ReadReal() { return reader_.ReadReal(); }
  virtual std::string ReadString() { return reader_.ReadString(); }
  virtual void Sleep(float seconds) { WaitSeconds(machine_, seconds); }
  virtual void Beep() { machine_.Beep(); }
  // BOX's and BUTTON's one drawing call, once every argument is read (a
  // reader of a script's objects keeps them instead).
  virtual void Draw(const script::Window& window);
  virtual void Draw(const script::Button& button);

  // A checker going on after a refused SCREEN keeps the value before it.
  void set_screen_mode(int16_t mode) { screen_mode_ = mode; }

  // What the commands run on and read from (a checker's too).
  platform::Machine& machine_;
  script::ItemReader& reader_;

 private:
  // The reads the commands make: through the virtual ones, then noted.
  int16_t Integer();
  float Real();
  std::string String();
  void Print(const std::string& item);
  // BOX or BUTTON: every argument item read, then the one drawing call.
  template <class Object>
  void Place();

  int16_t screen_mode_ = 0;
  std::vector<ArgumentRead> arguments_;
  ArgumentRead::Kind pending_ = ArgumentRead::kInteger;
  int64_t text_mode_cls_line_ = 0;  // a CLS that returned to text mode
};

}  // namespace interpreter
