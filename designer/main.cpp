// wexavis: the visual designer. Parses the host options, makes the host and
// runs the designer in the current directory.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/editor.h"
#include "designer/wexavis.h"
#include "platform/hosts/host_options.h"
#include "wexabasic_version.h"
#include "platform/hosts/program_lifetime.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: wexavis [options]\n"
         "       wexavis --edit [FILE] [options]\n"
         "\n"
         "Visual WexaBASIC, the designer: lay out a screen of windows and\n"
         "buttons with the mouse. Every object is appended to the output\n"
         "file (temp.wex in the current directory) the moment it is placed;\n"
         "play it with: wexapro temp. The file is emptied at start, after a\n"
         "design already in it is kept as FILE~ (temp.wex~).\n"
         "\n"
         "With --edit the designer opens FILE (temp.wex; found as wexapro\n"
         "finds a script, made when there is none) and edits it: select,\n"
         "move, resize, change, duplicate, reorder and delete its windows and\n"
         "buttons, undo and redo without limit. Every other line of the file\n"
         "stays as it is. The file is saved after every change; the first\n"
         "save keeps it as FILE~. A file wexapro would stop at is refused.\n"
         "\n"
         "Options:\n"
      << "  --output FILE          write the design to FILE, not temp.wex\n"
         "  --edit [FILE]          open FILE (temp.wex) and edit it\n"
      << platform::hosts::HostOptionsHelp(/*run_control=*/false)
      << "  -V, --version          print the version and exit\n"
         "\n"
         "Keys:\n"
         "  F2         window tool: drag out a window, then type its name\n"
         "  F3         button tool: click a button into place, then type its\n"
         "             text (type undob to cancel the button)\n"
         "  Enter      ends a name or text\n"
         "  Esc        ends the designer\n"
         "  Alt+Enter  toggles fullscreen (window)\n"
         "  Ctrl+F5    saves a PNG of the screen (window)\n"
         "\n"
         "Keys with --edit (also F2, F3, Enter and Esc as above):\n"
         "  F4         select tool: click an object to select it, drag it to\n"
         "             move it, drag a window's corner to resize it\n"
         "  Tab, N     selects the next object (Shift+Tab, Shift+N the previous)\n"
         "  arrows     move the selection 1 pixel (Shift: 8)\n"
         "  Enter      edits the selection's caption (undob cancels)\n"
         "  Del        deletes the selection (Backspace too)\n"
         "  Ctrl+D     duplicates it\n"
         "  PgUp PgDn  move it later or earlier in the file (drawn over or\n"
         "             under the objects next to it)\n"
         "  P O        a button's pressed look, its outline\n"
         "  F C S T    a window's fill, caption colour, caption shadow, title\n"
         "             style (Shift+F, C, T go back)\n"
         "  G          snap to the grid on and off\n"
         "  Ctrl+Z     undoes (Ctrl+Y or Ctrl+Shift+Z redoes)\n"
         "\n"
         "Recording a session from an events file:\n"
         "  wexavis --headless --events session.txt --record session.gif\n"
         "\n"
         "Exit status: 0 when the designer is ended (Esc, or the window is\n"
         "closed), 1 when the output file cannot be written or kept, the file\n"
         "to edit is refused or cannot be saved, or a\n"
         "screenshot or recording cannot be written, 2 for a bad command\n"
         "line, 3 when the program does not take an event of --events in\n"
         "time, 130 after SIGINT (Ctrl+C), 143 after SIGTERM.\n";
}

int UsageError(const std::string& message) {
  std::cerr << "wexavis: " << message << "\n"
            << "Try 'wexavis --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::hosts::VersionAsked(argc, argv, {"--output"})) {
    std::cout << "wexavis " << wexabasic::kVersion << "\n";
    return 0;
  }
  // The designer's own options, taken out before the host options are read.
  std::string output = designer::kOutputName;
  bool output_given = false;
  std::optional<std::string> edit;  // --edit, and its file when given
  bool edit_file_given = false;
  std::vector<char*> rest{argv[0]};
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--" || arg.size() < 3 || arg.substr(0, 2) != "--") break;
    if (arg == "--edit" || arg.substr(0, 7) == "--edit=") {
      if (edit) return UsageError("option '--edit' given twice");
      edit = designer::kOutputName;
      if (arg != "--edit") {
        edit = std::string(arg.substr(7));
        edit_file_given = true;
        if (edit->empty()) return UsageError("option '--edit=' needs a file name");
      } else if (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '\0') {
        edit = argv[++i];
        edit_file_given = true;
      }
    } else if (arg == "--output" || arg.substr(0, 9) == "--output=") {
      if (output_given) return UsageError("option '--output' given twice");
      output_given = true;
      if (arg == "--output") {
        if (i + 1 >= argc) return UsageError("option '--output' needs a file name");
        output = argv[++i];
      } else {
        output = std::string(arg.substr(9));
      }
      if (output.empty()) return UsageError("option '--output' needs a file name");
    } else {
      rest.push_back(argv[i]);
      if (platform::hosts::HostOptionTakesValue(arg))
        if (i + 1 < argc) rest.push_back(argv[++i]);
    }
  }
  for (; i < argc; ++i) rest.push_back(argv[i]);
  auto parsed = platform::hosts::ParseHostOptions(int(rest.size()), rest.data(),
                                                 /*run_control=*/false);
  if (auto* error = std::get_if<std::string>(&parsed)) return UsageError(*error);
  const auto& options = std::get<platform::hosts::HostOptions>(parsed);
  if (options.help) {
    PrintHelp(std::cout);
    return 0;
  }
  std::vector<std::string> args = options.args;
  if (edit && !edit_file_given && args.size() == 1) {
    edit = args.front();  // wexavis --edit [options] FILE
    args.clear();
  }
  if (!args.empty())
    return UsageError("unexpected argument '" + args.front() +
                      (edit ? "' (--edit takes one file)"
                            : "' (the designer takes no arguments)"));
  if (edit && output_given)
    return UsageError("options '--edit' and '--output' cannot be given together "
                      "(--edit FILE edits FILE)");

  return platform::hosts::RunOnHost(
      options, "wexavis", designer::kTitle,
      [&](platform::Machine& machine) {
        if (edit) return designer::RunEditor(machine, std::cerr, *edit);
        return designer::RunWexavis(machine, std::cerr, output,
                                    /*suggest_edit=*/true);
      });
}
