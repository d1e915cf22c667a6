// wexavis: the visual designer. Parses the host options, makes the host and
// runs the designer in the current directory.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "designer/wexavis.h"
#include "platform/hosts/host_options.h"
#include "wexabasic_version.h"
#include "platform/hosts/program_lifetime.h"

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
      << "  --output FILE          write the design to FILE, not temp.wex\n"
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
  // The designer's own option, taken out before the host options are read.
  std::string output = designer::kOutputName;
  bool output_given = false;
  std::vector<char*> rest{argv[0]};
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--" || arg.size() < 3 || arg.substr(0, 2) != "--") break;
    if (arg == "--output" || arg.substr(0, 9) == "--output=") {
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
  if (!options.args.empty())
    return UsageError("unexpected argument '" + options.args.front() +
                      "' (the designer takes no arguments)");

  return platform::hosts::RunOnHost(
      options, "wexavis", designer::kTitle,
      [&](platform::Machine& machine) {
        return designer::RunWexavis(machine, std::cerr, output);
      });
}
