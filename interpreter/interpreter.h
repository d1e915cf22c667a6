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

// Executes command items, reading their argument items from the reader.
class Interpreter {
 public:
  Interpreter(platform::Machine& machine, script::ItemReader& reader)
      : machine_(machine), reader_(reader) {}

  // Runs one command item, the item the reader read last. A failure throws
  // ScriptFailure naming the command's keyword: a bad argument item with its
  // own line, a display refusal as "Illegal function call" with the line of
  // the command item.
  void RunLine(const std::string& item);

  // The mode the last SCREEN command asked for (0 before any).
  int16_t screen_mode() const { return screen_mode_; }

 private:
  void Print(const std::string& item);
  void Box();
  void Button();

  platform::Machine& machine_;
  script::ItemReader& reader_;
  int16_t screen_mode_ = 0;
};

}  // namespace interpreter
