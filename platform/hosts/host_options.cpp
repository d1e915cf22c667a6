/*
 * Reads the options in front of a program's own arguments and returns either filled HostOptions or
 * a message saying what is wrong. ParseHostOptions walks argv until a word that is not a long
 * option, then passes the rest on untouched in `args`. It shares HostOptionTakesValue with
 * VersionAsked, so both step over the same values. Rules between options are checked after the
 * walk, so their order on the command line does not matter. The help texts are separate literals
 * and have to be kept in step with the parser by hand.
 */
#include "platform/hosts/host_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "text/ascii.h"

namespace platform::hosts {

namespace {

// The directory part is cut off first, so a dot in a folder name does not count: "shots.d/run"
// gives "". A name that merely starts with a dot, such as ".gif", has no extension either.
// "out/Show.GIF" gives ".gif".
std::string LowerExtension(std::string_view file) {
  size_t slash = file.find_last_of('/');
  std::string_view base =
      slash == std::string_view::npos ? file : file.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  return text::AsciiLower(base.substr(dot));
}

// A number of seconds, 0 to kMaxHoldSeconds, written as a plain decimal.
std::optional<double> Seconds(const std::string& text) {
  // This filter comes before strtod because strtod would also accept signs, exponents,
  // hexadecimal, leading blanks, "inf" and "nan".
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The end pointer catches what the filter lets through: "1.2.3" stops at the second dot, and "."
  // converts nothing. A digit string too long for a double becomes infinity and fails isfinite.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 ||
      v > kMaxHoldSeconds)
    return std::nullopt;
  return v;
}

}  // namespace

// A name added here also needs its own branch in ParseHostOptions, whose final else stores the
// value as the screenshot file.
bool HostOptionTakesValue(std::string_view name) {
  return name == "--events" || name == "--screenshot" || name == "--record" ||
         name == "--slides" || name == "--hold" || name == "--scaling" ||
         name == "--screenshot-scale";
}

// Looks for a version request without validating anything else. `own_with_value` names the
// caller's own options that are followed by a value, so that value is skipped too: in "--record
// --version" the second word is a file name and the answer is false.
bool VersionAsked(int argc, char** argv,
                  std::initializer_list<std::string_view> own_with_value) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-V" || arg == "--version") return true;
    // The first word that is not a long option ends the search, so a -V meant for the program
    // behind it is not claimed here.
    if (arg == "--" || arg.size() < 3 || arg.substr(0, 2) != "--") return false;
    if (HostOptionTakesValue(arg) ||
        std::find(own_with_value.begin(), own_with_value.end(), arg) !=
            own_with_value.end())
      ++i;
  }
  return false;
}

// The first error found is returned at once as the string alternative. With `run_control` false,
// the flags marked as run control are refused by name.
std::variant<HostOptions, std::string> ParseHostOptions(int argc, char** argv,
                                                        bool run_control) {
  HostOptions options;
  // Holds views into argv, so nothing is copied. Flags are not recorded: repeating one just sets
  // the same member to true again.
  std::vector<std::string_view> given;  // the options with a value, so far
  // Options that take no value, where they go, whether they are for the
  // window only and whether they are run control (the player's).
  struct Flag {
    std::string_view name;
    bool HostOptions::*member;
    bool window;
    bool run_control;
  };
  const Flag flags[] = {
      {"--headless", &HostOptions::headless, false, false},
      {"--no-mouse", &HostOptions::no_mouse, false, false},
      {"--help", &HostOptions::help, false, false},
      {"--present", &HostOptions::present, true, true},
      {"--loop", &HostOptions::loop, true, true},
      {"--watch", &HostOptions::watch, true, true},
      {"--fullscreen", &HostOptions::fullscreen, true, false},
      {"--verbose", &HostOptions::verbose, false, false},
  };
  // Declared outside the loop because the copy into `args` continues from where parsing stopped.
  // After "--" it is moved one further, so the separator itself is not passed on.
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
    // Splits at the first '=', so the value may contain more of them: "--record=a=b.gif" gives the
    // value "a=b.gif".
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    bool takes_value = HostOptionTakesValue(name);
    const char* wants = name == "--hold"     ? "a number of seconds"
                        : name == "--slides" ? "a directory or a .pdf file"
                        : name == "--events" || name == "--screenshot" ||
                                name == "--record"
                            ? "a file name"
                            : "a value";
    // Stays null for a name not in the table; together with `takes_value` being false, that is
    // what makes an option unknown.
    bool HostOptions::*flag = nullptr;
    for (const Flag& f : flags) {
      if (name != f.name) continue;
      if (f.run_control && !run_control)
        return "option '" + std::string(name) + "' is for the player (wexapro)";
      flag = f.member;
    }
    if (!takes_value && !flag)
      return "unknown option '" + std::string(name) + "'";
    if (!takes_value && inline_value)
      return "option '" + std::string(name) + "' takes no value";
    if (takes_value) {
      // The next word is taken whatever it looks like, even if it starts with dashes. An inline
      // value never reaches for the next word, so "--events=" fails the empty test below, as does
      // an option that ends the command line.
      if (!inline_value && i + 1 < argc) value = argv[++i];
      if (value.empty())
        return "option '" + std::string(name) + "' needs " + wants;
      if (std::find(given.begin(), given.end(), name) != given.end())
        return "option '" + std::string(name) + "' given twice";
      given.push_back(name);
    }
    if (flag) {
      options.*flag = true;
    } else if (name == "--scaling") {
      std::optional<imaging::Scaling> scaling = imaging::ParseScaling(value);
      if (!scaling)
        return "option '--scaling' takes sharp, nearest or integer, not '" +
               std::string(value) + "'";
      options.scaling = *scaling;
    } else if (name == "--screenshot-scale") {
      if (value != "native" && value != "sharp")
        return "option '--screenshot-scale' takes native or sharp, not '" +
               std::string(value) + "'";
      options.screenshot_sharp = value == "sharp";
    } else if (name == "--events") {
      options.events_file = value;
    } else if (name == "--record") {
      // The extension is checked during parsing, so a wrong type is reported before any run
      // starts. Case does not matter: "Show.MP4" passes.
      std::string ext = LowerExtension(value);
      if (ext != ".gif" && ext != ".webm" && ext != ".mp4")
        return "option '--record' needs a .gif, .webm or .mp4 file, not '" +
               std::string(value) + "'";
      options.record = value;
    } else if (name == "--slides") {
      options.slides = value;
    } else if (name == "--hold") {
      options.hold = Seconds(std::string(value));
      if (!options.hold)
        return "option '--hold' needs a number of seconds from 0 to " +
               std::to_string(int(kMaxHoldSeconds)) + ", not '" +
               std::string(value) + "'";
    } else {
      options.screenshot = value;
    }
  }
  for (; i < argc; ++i) options.args.emplace_back(argv[i]);
  // A request for help skips the rules between options, so "--events FILE --help" still succeeds
  // without --headless. Errors found inside the loop are returned even when help was asked for.
  if (!options.help && !options.events_file.empty() && !options.headless)
    return "option '--events' needs '--headless' (scripted input is for "
           "runs without a window)";
  // Driven by the table, so a new flag marked as window-only is covered without further code.
  // Conflicts are reported in table order: "--headless --fullscreen --loop" names --loop.
  if (!options.help && options.headless)
    for (const Flag& f : flags)
      if (f.window && options.*f.member)
        return "option '" + std::string(f.name) +
               "' is for the window, not with '--headless'";
  return options;
}

// Only the lines on the default of --hold depend on `run_control`, so they are spliced into
// otherwise fixed text. The first part is made a std::string because two character pointers cannot
// be joined with +.
std::string HostOptionsHelp(bool run_control) {
  const char* hold_default =
      run_control ? "                         (default 3; with --loop, before it plays\n"
                    "                         again: default 5)\n"
                  : "                         (default 3)\n";
  return std::string(
         "  --headless             run without a window, on a virtual clock\n"
         "                         (the same run gives the same pixels)\n"
         "  --events FILE          scripted input for a headless run, one\n"
         "                         event a line (exit status 3 when the\n"
         "                         program does not take one in time)\n"
         "  --screenshot FILE.png  save what the screen shows when the\n"
         "                         program ends\n"
         "  --record FILE          record the run as it is shown: an animated\n"
         "                         .gif, or a .webm or .mp4 video (headless:\n"
         "                         on the virtual clock, in a fraction of the\n"
         "                         show's time)\n"
         "  --slides DIR|FILE.pdf  save each screen a wait begins on: PNG files\n"
         "                         and index.html in DIR, or a PDF handout\n"
         "  --hold SECONDS         how long a recording's last screen stays\n") +
         hold_default +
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
         "  --fullscreen           start in fullscreen\n"
         "  --verbose              also show the sound and video libraries'\n"
         "                         own messages on stderr (\"NAME: library:\")\n"
         "  -h, --help             print this help and exit\n"
         "  --                     end of the options\n";
}

// Covers the flags that the parser's table marks as run control, which are accepted only when
// ParseHostOptions gets `run_control` true.
std::string RunControlOptionsHelp() {
  return
         "  --present              presenter keys in the window: Space, Right,\n"
         "                         Page Down, Enter: next slide (a wait ends);\n"
         "                         Left, Page Up, Backspace: previous slide;\n"
         "                         Home: first slide; Esc: end the show\n"
         "  --loop                 play again from the start at the end, for\n"
         "                         ever (a kiosk); Esc or closing ends it\n"
         "  --watch                play again whenever the script is saved\n";
}

}  // namespace platform::hosts
