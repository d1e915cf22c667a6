// wexapro: plays a WexaBASIC script in a window or headless.
#include <iostream>
#include <variant>

#include "interpreter/wexapro.h"
#include "platform/hosts/program_lifetime.h"
#include "platform/machine.h"

namespace {

void PrintUsage() {
  std::cout
      << "Usage: wexapro [options] [--] [filename[.wex]]\n"
         "\n"
         "Plays a WexaBASIC presentation script: shows a loading screen with\n"
         "the script's size, switches to the 640x350 graphics screen and runs\n"
         "the script's commands, then waits for a key. \".wex\" is added when\n"
         "the name contains no \".\"; the name is matched without regard to\n"
         "case. Without a name, or with /?, it shows its help screen.\n"
         "\n"
         "Options:\n"
      << platform::hosts::HostOptionsHelp()
      << "\n"
         "Hotkeys in the window:\n"
         "  Alt+Enter   toggle fullscreen\n"
         "  Ctrl+F5     save a screenshot (PNG) in the current directory\n"
         "\n"
         "Exit status: 0 when the script has played (or after the help\n"
         "screen), 1 when it cannot be opened or fails, 2 for a bad command\n"
         "line.\n";
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = platform::hosts::ParseHostOptions(argc, argv);
  if (auto* message = std::get_if<std::string>(&parsed)) {
    std::cerr << "wexapro: " << *message << "\n"
              << "Try 'wexapro --help' for more information.\n";
    return 2;
  }
  const auto& options = std::get<platform::hosts::HostOptions>(parsed);
  if (options.help) {
    PrintUsage();
    return 0;
  }

  return platform::hosts::RunOnHost(
      options, "wexapro", "WexaBASIC", [&](platform::Machine& machine) {
        return interpreter::RunWexapro(
            machine, interpreter::JoinArguments(options.args), std::cerr);
      });
}
