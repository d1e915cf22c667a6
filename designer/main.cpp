// wexavis: the visual designer. Parses the host options, makes the host and
// runs the designer in the current directory.
#include <iostream>
#include <string>
#include <variant>

#include "app/lifetime.h"
#include "app/options.h"
#include "designer/wexavis.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: wexavis [options]\n"
         "\n"
         "Visual WexaBASIC, the designer: lay out a screen of windows and\n"
         "buttons with the mouse. Every object is appended to the output\n"
         "file (temp.wex in the current directory) the moment it is placed;\n"
         "play it with: wexapro temp. The file is emptied at start, after a\n"
         "design already in it is kept as FILE~ (temp.wex~).\n"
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
         "Recording a session from an events file:\n"
         "  wexavis --headless --events session.txt --record session.gif\n"
         "\n"
         "Exit status: 0 when the designer is ended (Esc, or the window is\n"
         "closed), 1 when the output file cannot be written or kept, or a\n"
         "screenshot or recording cannot be written, 2 for a bad command\n"
         "line, 3 when the program does not take an event of --events in\n"
         "time, 130 after SIGINT (Ctrl+C), 143 after SIGTERM.\n";
}

int UsageError(const std::string& message) {
  return app::UsageError(app::Program::kDesigner, message);
}

}  // namespace

int main(int argc, char** argv) {
  auto started = app::StartProgram(argc, argv, app::Program::kDesigner,
                                   [] { PrintHelp(std::cout); });
  if (const int* status = std::get_if<int>(&started)) return *status;
  const auto& line = std::get<app::CommandLine>(started);
  const app::HostOptions& options = line.host;
  const std::string output = line.output.value_or(designer::kOutputName);
  if (!options.args.empty())
    return UsageError("unexpected argument '" + options.args.front() +
                      "' (the designer takes no arguments)");

  return app::RunOnHost(
      options, "wexavis", designer::kTitle,
      [&](platform::Machine& machine) {
        return designer::RunWexavis(machine, std::cerr, output);
      });
}
