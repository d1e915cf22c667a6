// wexavis: the visual designer. Parses the host options, makes the host and
// runs the designer in the current directory.
#include <iostream>
#include <string_view>

#include "designer/wexavis.h"
#include "platform/hosts/host_options.h"
#include "wexabasic_version.h"
#include "platform/hosts/program_lifetime.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: wexavis [options]\n"
         "\n"
         "Visual WexaBASIC, the designer: lay out a screen of windows and\n"
         "buttons with the mouse. Every object is appended to temp.wex in the\n"
         "current directory the moment it is placed (the file is emptied at\n"
         "start); play it with: wexapro temp\n"
         "\n"
         "Options:\n"
      << platform::hosts::HostOptionsHelp()
      << "  -V, --version          print the version and exit\n"
         "\n"
         "Keys:\n"
         "  F2         window tool: drag out a window, then type its name\n"
         "  F3         button tool: click a button into place, then type its\n"
         "             text (type undob to cancel the button)\n"
         "  Enter      ends a name or text\n"
         "  Esc        ends the designer\n"
         "  Alt+Enter  toggles fullscreen (window)\n"
         "  Ctrl+F5    saves a PNG of the screen (window)\n";
}

// Whether -V or --version is among the options (before "--" and the first
// argument; the values of --events and --screenshot are skipped).
bool VersionAsked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-V" || arg == "--version") return true;
    if (arg == "--" || arg.size() < 3 || arg.substr(0, 2) != "--") return false;
    if (arg == "--events" || arg == "--screenshot" || arg == "--hold") ++i;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (VersionAsked(argc, argv)) {
    std::cout << "wexavis " << wexabasic::kVersion << "\n";
    return 0;
  }
  auto parsed = platform::hosts::ParseHostOptions(argc, argv);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "wexavis: " << *error << "\n"
              << "Try 'wexavis --help' for more information.\n";
    return 2;
  }
  const auto& options = std::get<platform::hosts::HostOptions>(parsed);
  if (options.help) {
    PrintHelp(std::cout);
    return 0;
  }
  for (auto [asked, option] : {std::pair{options.present, "--present"},
                               {options.loop, "--loop"},
                               {options.watch, "--watch"}}) {
    if (!asked) continue;
    std::cerr << "wexavis: option '" << option
              << "' is for the player (wexapro)\n"
              << "Try 'wexavis --help' for more information.\n";
    return 2;
  }
  if (!options.args.empty()) {
    std::cerr << "wexavis: unexpected argument '" << options.args.front()
              << "' (the designer takes no arguments)\n"
              << "Try 'wexavis --help' for more information.\n";
    return 2;
  }

  return platform::hosts::RunOnHost(
      options, "wexavis", designer::kTitle,
      [](platform::Machine& machine) {
        return designer::RunWexavis(machine, std::cerr);
      });
}
