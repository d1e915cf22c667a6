#include "interpreter/wexapro.h"

#include <system_error>

#include "interpreter/item_reader.h"
#include "interpreter/run_line.h"
#include "interpreter/script_error.h"
#include "interpreter/script_file.h"
#include "interpreter/utf8_source.h"

namespace interpreter {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Repeats the key read until it returns a key, which is consumed.
void WaitForKey(platform::Machine& machine) {
  while (machine.KeyRead().empty()) {
  }
}

void ShowHelp(platform::Machine& machine) {
  platform::Display& d = machine.display();
  d.SetColor(15, 4);
  d.Print(std::string(80, ' '), true);
  CenterText(d, 1, "WexaBASIC Help");
  d.SetColor(14, 0);
  d.Locate(3, 1);
  d.Print("Usage:", true);
  d.SetColor(15, 0);
  d.Print("WEXAPRO [filename.wex]", true);
  d.SetColor(14, 0);
  d.Print("", true);
  d.Print("Command Line Options:", true);
  d.SetColor(15, 0);
  d.Print("/?              Shows this help screen", true);
  d.Locate(23, 1);
  d.Print("Press any key to continue", true);
  WaitForKey(machine);
}

// About one second: 18 clock ticks. A key ends it at once and stays in the
// keyboard buffer.
void LoadingPause(platform::Machine& machine) {
  uint64_t start = machine.Ticks();
  while (!machine.KeyAvailable()) {
    if (machine.Ticks() - start >= 18) return;
  }
}

// A failure while the script plays: reported at the cursor and on `err`,
// then a key ends the run.
int ReportFailure(platform::Machine& machine, const std::string& name,
                  const ScriptError& error, std::ostream& err) {
  std::string_view what = ErrorName(error.kind);
  err << "wexapro: " << name << " line " << error.line << ": "
      << error.command << ": " << what << std::endl;
  platform::Display& d = machine.display();
  try {
    d.SetColor(14, std::nullopt);
  } catch (const platform::IllegalFunctionCall&) {
    // a mode with fewer colours: the message comes in the current ones
  }
  d.Print(std::string(what) + " in line " + std::to_string(error.line) +
              " (" + error.command + ")",
          true);
  try {
    WaitForKey(machine);
  } catch (const platform::WindowClosed&) {
    // closing the window after the report still ends a failed run
  }
  return 1;
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += args[i];
  }
  return tail;
}

std::string NormalizeTail(std::string_view tail) {
  size_t start = tail.find_first_not_of(' ');
  std::string s(start == std::string_view::npos ? std::string_view()
                                                 : tail.substr(start));
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string ScriptName(std::string_view normalized_tail) {
  std::string name(normalized_tail);
  if (name.find('.') == std::string::npos) name += ".wex";
  return name;
}

void StartScreen(platform::Display& display) {
  display.SetMode(9);
  display.FloodFill(0, 0, 3);
}

std::string FormatNumber(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -uint64_t(value)
                                                : uint64_t(value));
  return (value < 0 ? "-" : " ") + digits + " ";
}

int RunWexapro(platform::Machine& machine, const std::string& command_tail,
               std::ostream& err, bool utf8, bool repeat) {
  platform::Display& d = machine.display();
  d.Cls();
  std::string tail = NormalizeTail(command_tail);
  if (tail.empty() || tail == "/?") {
    ShowHelp(machine);
    return 0;
  }

  std::string name = ScriptName(tail);
  std::string shown = Lower(name);
  d.SetColor(15, 4);
  d.Print(std::string(80, ' '), true);
  // Cut to the row, so a long name cannot push the start off the screen.
  CenterText(d, 1, ("WexaBASIC -- Loading:  " + shown).substr(0, 80));
  d.Print("", true);
  d.Print("", true);

  std::unique_ptr<FileSource> file = OpenScript(name);
  if (!file) {
    std::string message =
        "Error while loading " + shown + ".  File could not be found.";
    d.SetColor(14, 0);
    d.Print(message, true);
    err << "wexapro: " << message << std::endl;
    return 1;
  }

  d.SetColor(15, 0);
  d.Locate(3, 1);
  d.Print("Bytes       :  ", false);
  d.Print(FormatNumber(file->size()), true);
  // A repeat has no pause: no turn comes before the script's own screen,
  // so the loading screen is never shown.
  if (!repeat) LoadingPause(machine);

  StartScreen(d);

  Utf8Source source(*file, utf8);
  ItemReader reader(source);
  Interpreter interpreter(machine, reader);
  std::string item;
  try {
    // Blanks after the last line end are no command: the script ends there.
    while (!reader.OnlyBlanksLeft()) {
      machine.Yield();
      if (reader.SkipComment()) continue;  // RunLine would do nothing
      reader.ReadString(item);
      interpreter.RunLine(item);
    }
  } catch (const ScriptFailure& failure) {
    return ReportFailure(machine, name, failure.error(), err);
  } catch (const std::system_error& e) {
    err << "wexapro: " << name << " line " << reader.line()
        << ": cannot read the script: " << e.code().message() << std::endl;
    return 1;
  }

  d.Print("", true);
  machine.WaitBegins();  // the last screen is a wait too (on a key)
  WaitForKey(machine);
  return 0;
}

}  // namespace interpreter
