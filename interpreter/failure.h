// What was wrong when a command failed, in plain words: the one wording the
// player's report and --check share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/interpreter.h"
#include "platform/display.h"
#include "script/script_error.h"

namespace interpreter {

// `text` in single quotes as the script has it, cut after 40 characters.
// Written out through ScreenText on the screen, Printable elsewhere.
std::string Quoted(std::string_view text);

// A message as the screen report shows it: CR, LF and tab as \r \n \t,
// other control codes as ?.
std::string ScreenText(std::string_view message);

// What a command had done when it failed.
struct FailureFacts {
  Command command = Command::kNone;
  const std::vector<ArgumentRead>* arguments = nullptr;  // read whole
  ArgumentRead::Kind pending = ArgumentRead::kInteger;    // being read
  std::string_view number_text;       // the numeric item read last
  const platform::ModeInfo* mode = nullptr;  // in force at the failure
  int64_t text_mode_cls_line = 0;     // a CLS that returned to text mode
};

// "the file ends after 2 arguments of BOX", "argument 2 of COLOR, '99999',
// does not fit an integer (-32768 to 32767)", "LOCATE row 0, column 1:
// mode 9 has rows 1 to 25 and columns 1 to 80", ...
std::string FailureDetail(script::ErrorKind kind, const FailureFacts& facts);

// Which of the arguments read the display refused in `mode` (the first
// out of its range), or nullopt when none alone is at fault (BOX in a text
// mode, a PRINT item too short, a mode with no COLOR).
std::optional<size_t> RefusedArgument(Command command,
                                      const std::vector<ArgumentRead>& arguments,
                                      const platform::ModeInfo& mode);

}  // namespace interpreter
