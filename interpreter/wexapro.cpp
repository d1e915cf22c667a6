#include "interpreter/wexapro.h"

#include <algorithm>
#include <system_error>

#include "interpreter/interpreter.h"
#include "interpreter/open_script.h"
#include "platform/colours.h"
#include "script/item_reader.h"
#include "script/records.h"
#include "script/script_error.h"
#include "interpreter/utf8_source.h"

namespace interpreter {
namespace {

namespace colours = platform::colours;

// The help and loading screens: 80 columns, a title bar on row 1 in white
// on red, text below it in yellow (headings) and white on black.
constexpr int kColumns = 80;
constexpr int kTitleRow = 1;
constexpr int kUsageRow = 3;        // help: the first heading
constexpr int kHelpPromptRow = 23;  // help: "Press any key to continue"
constexpr int kBytesRow = 3;        // loading: the script's size
// The loading pause in clock ticks (18.2 a second).
constexpr uint64_t kLoadingPauseTicks = 18;
// The play screen: mode 9 filled cyan from its corner.
constexpr int kPlayMode = 9;

void TitleBar(platform::Display& d, const std::string& title) {
  d.SetColor(colours::kWhite, colours::kRed);
  d.Print(std::string(kColumns, ' '), true);
  CenterText(d, kTitleRow, title);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Repeats the key read until it returns a key, which is consumed.
void WaitForKey(platform::Machine& machine) {
  machine.WaitBegins();
  while (machine.KeyRead().empty()) {
  }
}

void ShowHelp(platform::Machine& machine) {
  platform::Display& d = machine.display();
  TitleBar(d, "WexaBASIC Help");
  d.SetColor(colours::kYellow, colours::kBlack);
  d.Locate(kUsageRow, 1);
  d.Print("Usage:", true);
  d.SetColor(colours::kWhite, colours::kBlack);
  d.Print("WEXAPRO [filename.wex]", true);
  d.SetColor(colours::kYellow, colours::kBlack);
  d.Print("", true);
  d.Print("Command Line Options:", true);
  d.SetColor(colours::kWhite, colours::kBlack);
  d.Print("/?              Shows this help screen", true);
  d.Locate(kHelpPromptRow, 1);
  d.Print("Press any key to continue", true);
  WaitForKey(machine);
}

// About one second: 18 clock ticks. A key ends it at once and stays in the
// keyboard buffer.
void LoadingPause(platform::Machine& machine) {
  uint64_t start = machine.Ticks();
  while (!machine.KeyAvailable()) {
    if (machine.Ticks() - start >= kLoadingPauseTicks) return;
  }
}

// A failure while the script plays: reported at the cursor and on `err`,
// then a key ends the run.
int ReportFailure(platform::Machine& machine, const std::string& name,
                  const script::ScriptError& error, std::ostream& err) {
  std::string_view what = script::ErrorName(error.kind);
  err << "wexapro: " << name << " line " << error.line << ": "
      << error.command << ": " << what << std::endl;
  platform::Display& d = machine.display();
  try {
    d.SetColor(colours::kYellow, std::nullopt);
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
  display.SetMode(kPlayMode);
  display.FloodFill(0, 0, colours::kCyan);
}

int RunWexapro(platform::Machine& machine, const std::string& command_tail,
               std::ostream& err, bool utf8,
               const std::function<void(double)>& script_read) {
  platform::Display& d = machine.display();
  d.Cls();
  std::string tail = NormalizeTail(command_tail);
  if (tail.empty() || tail == "/?") {
    ShowHelp(machine);
    return 0;
  }

  std::string name = ScriptName(tail);
  std::string shown = Lower(name);
  // Cut to the row, so a long name cannot push the start off the screen.
  TitleBar(d, ("WexaBASIC -- Loading:  " + shown).substr(0, kColumns));
  d.Print("", true);
  d.Print("", true);

  std::unique_ptr<FileSource> file = OpenScript(name);
  if (!file) {
    std::string message =
        "Error while loading " + shown + ".  File could not be found.";
    d.SetColor(colours::kYellow, colours::kBlack);
    d.Print(message, true);
    err << "wexapro: " << message << std::endl;
    return 1;
  }

  d.SetColor(colours::kWhite, colours::kBlack);
  d.Locate(kBytesRow, 1);
  d.Print("Bytes       :  ", false);
  d.Print(script::FormatNumber(file->size()), true);
  LoadingPause(machine);

  StartScreen(d);

  Utf8Source source(*file, utf8);
  script::ItemReader reader(source);
  Interpreter interpreter(machine, reader);
  std::string item;
  const int64_t size = file->size();
  int64_t permille_told = -1;
  try {
    // Blanks after the last line end are no command: the script ends there.
    while (!reader.OnlyBlanksLeft()) {
      machine.Yield();
      if (script_read && size > 0) {
        int64_t permille = std::min<int64_t>(reader.offset() * 1000 / size, 1000);
        if (permille != permille_told) {
          permille_told = permille;
          script_read(double(permille) / 1000.0);
        }
      }
      if (reader.SkipComment()) continue;  // RunLine would do nothing
      reader.ReadString(item);
      interpreter.RunLine(item);
    }
  } catch (const script::ScriptFailure& failure) {
    return ReportFailure(machine, name, failure.error(), err);
  } catch (const std::system_error& e) {
    err << "wexapro: " << name << " line " << reader.line()
        << ": cannot read the script: " << e.code().message() << std::endl;
    return 1;
  }

  d.Print("", true);
  WaitForKey(machine);
  return 0;
}

}  // namespace interpreter
