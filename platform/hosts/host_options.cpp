#include "platform/hosts/host_options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform::hosts {

std::variant<HostOptions, std::string> ParseHostOptions(int argc,
                                                        char** argv) {
  HostOptions options;
  bool events_given = false, screenshot_given = false;
  // Options that take no value, and where they go.
  const std::pair<std::string_view, bool HostOptions::*> flags[] = {
      {"--headless", &HostOptions::headless},
      {"--no-mouse", &HostOptions::no_mouse},
      {"--help", &HostOptions::help},
      {"--present", &HostOptions::present},
      {"--loop", &HostOptions::loop},
      {"--watch", &HostOptions::watch},
      {"--fullscreen", &HostOptions::fullscreen},
      {"--verbose", &HostOptions::verbose},
  };
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg.size() < 3 || arg.substr(0, 2) != "--") break;  // program's own
    std::string_view name = arg, value;
    bool inline_value = false;
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    bool takes_value =
        name == "--events" || name == "--screenshot" || name == "--hold";
    bool HostOptions::*flag = nullptr;
    for (const auto& [flag_name, member] : flags)
      if (name == flag_name) flag = member;
    if (!takes_value && !flag)
      return "unknown option '" + std::string(name) + "'";
    if (!takes_value && inline_value)
      return "option '" + std::string(name) + "' takes no value";
    const std::string needs = name == "--hold" ? "a number of seconds"
                                               : "a file name";
    if (takes_value && !inline_value) {
      if (i + 1 >= argc)
        return "option '" + std::string(name) + "' needs " + needs;
      value = argv[++i];
    }
    if (takes_value && value.empty())
      return "option '" + std::string(name) + "' needs " + needs;
    if (flag) {
      options.*flag = true;
    } else if (name == "--hold") {
      if (options.hold) return "option '--hold' given twice";
      std::string text(value);
      char* end = nullptr;
      double seconds = std::strtod(text.c_str(), &end);
      if (end != text.c_str() + text.size() || !std::isfinite(seconds) ||
          seconds < 0 || seconds > 86400)
        return "option '--hold' needs a number of seconds from 0 to 86400, "
               "not '" + text + "'";
      options.hold = seconds;
    } else if (name == "--events") {
      if (events_given) return "option '--events' given twice";
      events_given = true;
      options.events_file = value;
    } else {
      if (screenshot_given) return "option '--screenshot' given twice";
      screenshot_given = true;
      options.screenshot = value;
    }
  }
  for (; i < argc; ++i) options.args.emplace_back(argv[i]);
  if (!options.help && events_given && !options.headless)
    return "option '--events' needs '--headless' (scripted input is for "
           "runs without a window)";
  if (!options.help && options.headless) {
    for (const auto& [flag_name, member] : flags)
      if (options.*member &&
          (member == &HostOptions::present || member == &HostOptions::loop ||
           member == &HostOptions::watch ||
           member == &HostOptions::fullscreen))
        return "option '" + std::string(flag_name) +
               "' is for the window, not with '--headless'";
  }
  return options;
}

std::string HostOptionsHelp() {
  return "  --headless             run without a window, on a virtual clock\n"
         "                         (the same run gives the same pixels)\n"
         "  --events FILE          scripted input for a headless run, one\n"
         "                         event a line (exit status 3 when the\n"
         "                         program does not take one in time)\n"
         "  --screenshot FILE.png  save what the screen shows when the\n"
         "                         program ends\n"
         "  --no-mouse             run as if no mouse were attached\n"
         "  --fullscreen           start in fullscreen\n"
         "  --verbose              also show the sound and video libraries'\n"
         "                         own messages on stderr (\"NAME: library:\")\n"
         "  --help                 print this help and exit\n"
         "  --                     end of the options\n";
}

std::string RunControlOptionsHelp() {
  return
         "  --present              presenter keys in the window: Space, Right,\n"
         "                         Page Down, Enter: next slide (a wait ends);\n"
         "                         Left, Page Up, Backspace: previous slide;\n"
         "                         Home: first slide; Esc: end the show\n"
         "  --loop                 play again from the start at the end, for\n"
         "                         ever (a kiosk); Esc or closing ends it\n"
         "  --hold SECONDS         how long the last screen stays before a\n"
         "                         loop plays again (default 5)\n"
         "  --watch                play again whenever the script is saved\n";
}

}  // namespace platform::hosts
