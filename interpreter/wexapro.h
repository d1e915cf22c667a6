// The script player: help screen, loading screen, the item loop.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/interpreter.h"
#include "interpreter/open_script.h"
#include "platform/machine.h"

namespace interpreter {

// The command tail from the program's arguments: joined by single blanks.
// (The name rule, NormalizeTail and ScriptName, is open_script's; the play
// screen, StartScreen, the interpreter's.)
std::string JoinArguments(const std::vector<std::string>& args);

// The whole program on `machine`, whose display is in the mode the program
// starts in. Returns the exit status: 0 after the help screen or a script
// played to its end; 1 when the script cannot be opened or fails while it
// plays (reported on the screen and on `err`). WindowClosed and HostFailure
// from the machine's services pass through. `utf8`: read the script as
// UTF-8 even without the UTF-8 mark. `repeat`: the script is played again
// (a loop, a reload): straight to its own screen, without the loading pause.
// `script_read`, when given, is told the share of the script read (0 to 1)
// as it grows, in steps of 0.1%. `at_item`, when given, is told the reading
// position (the bytes of the script read, as ItemReader::offset counts them)
// before each item the player reads as a command or a comment.
// `show_begins`, when given, is called when the loading screen and its
// pause are over, before the play screen.
int RunWexapro(platform::Machine& machine, const std::string& command_tail,
               std::ostream& err, bool utf8 = false, bool repeat = false,
               const std::function<void(double)>& script_read = {},
               const std::function<void(int64_t)>& at_item = {},
               const std::function<void()>& show_begins = {});

}  // namespace interpreter
