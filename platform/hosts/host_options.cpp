#include "platform/hosts/host_options.h"

#include <string_view>

namespace platform::hosts {

std::variant<HostOptions, std::string> ParseHostOptions(int argc,
                                                        char** argv) {
  HostOptions options;
  bool events_given = false, screenshot_given = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (arg == "-h") arg = "--help";
    if (arg.size() < 3 || arg.substr(0, 2) != "--") break;  // program's own
    std::string_view name = arg, value;
    bool inline_value = false;
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    bool takes_value = name == "--events" || name == "--screenshot";
    if (!takes_value && name != "--headless" && name != "--no-mouse" &&
        name != "--help")
      return "unknown option '" + std::string(name) + "'";
    if (!takes_value && inline_value)
      return "option '" + std::string(name) + "' takes no value";
    if (takes_value && !inline_value) {
      if (i + 1 >= argc)
        return "option '" + std::string(name) + "' needs a file name";
      value = argv[++i];
    }
    if (takes_value && value.empty())
      return "option '" + std::string(name) + "' needs a file name";
    if (name == "--headless") {
      options.headless = true;
    } else if (name == "--no-mouse") {
      options.no_mouse = true;
    } else if (name == "--help") {
      options.help = true;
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
         "  -h, --help             print this help and exit\n"
         "  --                     end of the options\n";
}

}  // namespace platform::hosts
