#include "platform/hosts/host_options.h"

#include <optional>
#include <string_view>

namespace platform::hosts {

bool HostOptionTakesValue(std::string_view name) {
  return name == "--events" || name == "--screenshot" ||
         name == "--scaling" || name == "--screenshot-scale";
}

std::variant<HostOptions, std::string> ParseHostOptions(int argc,
                                                        char** argv) {
  HostOptions options;
  bool events_given = false, screenshot_given = false;
  bool scaling_given = false, shot_scale_given = false;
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
    bool takes_value = HostOptionTakesValue(name);
    const bool is_file = name == "--events" || name == "--screenshot";
    if (!takes_value && name != "--headless" && name != "--no-mouse" &&
        name != "--help")
      return "unknown option '" + std::string(name) + "'";
    if (!takes_value && inline_value)
      return "option '" + std::string(name) + "' takes no value";
    const std::string needs = "option '" + std::string(name) + "' needs " +
                              (is_file ? "a file name" : "a value");
    if (takes_value && !inline_value) {
      if (i + 1 >= argc) return needs;
      value = argv[++i];
    }
    if (takes_value && value.empty()) return needs;
    if (name == "--headless") {
      options.headless = true;
    } else if (name == "--no-mouse") {
      options.no_mouse = true;
    } else if (name == "--help") {
      options.help = true;
    } else if (name == "--scaling") {
      if (scaling_given) return "option '--scaling' given twice";
      scaling_given = true;
      std::optional<Scaling> scaling = ParseScaling(value);
      if (!scaling)
        return "option '--scaling' takes sharp, nearest or integer, not '" +
               std::string(value) + "'";
      options.scaling = *scaling;
    } else if (name == "--screenshot-scale") {
      if (shot_scale_given) return "option '--screenshot-scale' given twice";
      shot_scale_given = true;
      if (value != "native" && value != "sharp")
        return "option '--screenshot-scale' takes native or sharp, not '" +
               std::string(value) + "'";
      options.screenshot_sharp = value == "sharp";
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
         "  --screenshot-scale native|sharp\n"
         "                         screenshots (this one and Ctrl+F5): the\n"
         "                         exact paletted picture (native, the\n"
         "                         default) or, for documents, an RGB PNG\n"
         "                         of the picture at 4:3 as the window\n"
         "                         shows it (sharp)\n"
         "  --scaling sharp|nearest|integer\n"
         "                         how the window enlarges the picture:\n"
         "                         whole multiples, then smoothly to 4:3\n"
         "                         (sharp, the default); each pixel to the\n"
         "                         nearest (nearest); whole multiples only,\n"
         "                         with a border (integer)\n"
         "  --no-mouse             run as if no mouse were attached\n"
         "  --help                 print this help and exit\n"
         "  --                     end of the options\n";
}

}  // namespace platform::hosts
