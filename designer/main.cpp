// wexavis: the visual designer. Parses the host options, makes the host and
// runs the designer in the current directory.
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/lifetime.h"
#include "app/options.h"
#include "designer/editor.h"
#include "designer/wexavis.h"

namespace {

// Only the options section is built by the app library; the key list is written by hand and has to
// be kept in step with Editor::HandleKey and its constants. "Shift: 8", for one, is kBigNudge, and
// S is missing from the keys that go back because the shadow only toggles.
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
      << app::OptionsHelp(app::Program::kDesigner)
      << "\n"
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

// Fixes the program kind, so that main can report a bad command line and return its exit status in
// one statement.
int UsageError(const std::string& message) {
  return app::UsageError(app::Program::kDesigner, message);
}

}  // namespace

int main(int argc, char** argv) {
  // Gives either an exit status or a parsed command line. The help printer is handed over as a
  // callback, so this call decides whether it runs.
  auto started = app::StartProgram(argc, argv, app::Program::kDesigner,
                                   [] { PrintHelp(std::cout); });
  // An int means there is nothing left to run. Returning here also keeps the std::get below from
  // throwing; the references taken from it point into `started`, which has to stay alive to the
  // end of main.
  if (const int* status = std::get_if<int>(&started)) return *status;
  const auto& line = std::get<app::CommandLine>(started);
  const app::HostOptions& options = line.host;
  const std::string output = line.output.value_or(designer::kOutputName);
  // Three states matter from here on: no value runs the placing designer, an empty name means
  // --edit came without its file, and any other name is the file to edit.
  std::optional<std::string> edit = line.edit;
  // A copy, because the file name may be taken out of it below while the options stay const.
  std::vector<std::string> args = options.args;
  if (edit && edit->empty()) {
    if (args.size() == 1) {
      edit = args.front();  // wexavis --edit [options] FILE
      args.clear();
    } else {
      // With no argument the default file is edited. With two or more this name is set as well,
      // but the arguments stay in `args` and the next check refuses the first of them.
      edit = designer::kOutputName;
    }
  }
  // Has to follow the block above, which clears a lone argument once it has become the file to
  // edit.
  if (!args.empty())
    return UsageError("unexpected argument '" + args.front() +
                      (edit ? "' (--edit takes one file)"
                            : "' (the designer takes no arguments)"));
  // Tests line.output, not `output`, which holds the default name even when the option was not
  // given.
  if (edit && line.output)
    return UsageError("options '--edit' and '--output' cannot be given together "
                      "(--edit FILE edits FILE)");

  // The lambda borrows `edit` and `output` from main, and the status it returns is RunEditor's or
  // RunWexavis's.
  return app::RunOnHost(
      options, "wexavis", designer::kTitle,
      [&](platform::Machine& machine) {
        if (edit) return designer::RunEditor(machine, std::cerr, *edit);
        return designer::RunWexavis(machine, std::cerr, output,
                                    /*suggest_edit=*/true);
      });
}
