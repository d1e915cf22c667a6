/*
 * Reads the command lines of both programs by one table, kOptions, which also supplies the help.
 * StartProgram answers a version request first, then calls ParseCommandLine, which takes out the
 * program's own options and gives the rest to ParseHostOptions; that one stores values through
 * Take and then checks which options go together. Errors come back as a string in a variant, and
 * StartProgram turns them into a usage message and an exit status. An option's Value and Kind
 * decide which of these steps handles it, so a new row may also need a branch there.
 */
#include "app/options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/version.h"
#include "platform/exit_status.h"
#include "text/ascii.h"

namespace app {

namespace {

// What an option's value is.
enum class Value {
  kNone,             // a flag
  kFile,             // a file name
  kOptionalFile,     // a file name that may be left out (the next word,
                     // unless it is an option)
  kPng,              // a .png file name
  kRecording,        // a .gif, .webm or .mp4 file
  kSlides,           // a directory or a .pdf file
  kSeconds,          // 0 to kMaxHoldSeconds, a plain decimal
  kSlideSeconds,     // more than 0, to kMaxHoldSeconds
  kRecordScale,      // native or 4:3
  kScaling,          // sharp, nearest or integer
  kScreenshotScale,  // native or sharp
  kPaper,            // a4 or letter
  kHandout,          // 1, 2, 3 or 6
};

// Who reads an option.
enum class Kind {
  kHost,        // the host options, both programs' (ParseHostOptions)
  kRunControl,  // host options of the player's alone, refused by name
                // elsewhere
  kOwn,         // a program's own, taken out before the host options
  kHelpOnly,    // "--" and -V, --version: read where they are needed
};

// Bits, so that one row can serve both programs: kBoth is 1 | 2 = 3, and `programs & Bit(program)`
// tests for one of them.
enum Programs : unsigned { kPlayer = 1, kDesigner = 2, kBoth = 3 };

// One row of the table. Take goes through `flag` and `text` without a test, so a host option of
// type kNone must have `flag`, and one whose value is stored as plain text must have `text`. Host
// rows with neither have a case of their own in Take that names the field; the programs' own
// options are stored by ParseCommandLine.
struct Option {
  std::string_view name;  // "--events"
  std::string_view head;  // as the help names it: "--events FILE"
  Value value;
  Kind kind;
  unsigned programs;
  // The check against --headless reads `flag` for these rows, so a row with this set needs a flag.
  bool window;  // the window's alone: refused with --headless
  bool HostOptions::*flag;
  std::string HostOptions::*text;
  // The help's text, lines apart by '\n'.
  std::string_view help;
};

// In the help's order.
constexpr Option kOptions[] = {
    {"--output", "--output FILE", Value::kFile, Kind::kOwn, kDesigner, false,
     nullptr, nullptr, "write the design to FILE, not temp.wex"},
    {"--edit", "--edit [FILE]", Value::kOptionalFile, Kind::kOwn, kDesigner,
     false, nullptr, nullptr, "open FILE (temp.wex) and edit it"},
    {"--headless", "--headless", Value::kNone, Kind::kHost, kBoth, false,
     &HostOptions::headless, nullptr,
     "run without a window, on a virtual clock\n"
     "(the same run gives the same pixels)"},
    {"--events", "--events FILE", Value::kFile, Kind::kHost, kBoth, false,
     nullptr, &HostOptions::events_file,
     "scripted input for a headless run, one\n"
     "event a line (exit status 3 when the\n"
     "program does not take one in time)"},
    {"--screenshot", "--screenshot FILE.png", Value::kPng, Kind::kHost, kBoth,
     false, nullptr, &HostOptions::screenshot,
     "save what the screen shows when the\n"
     "program ends"},
    {"--record", "--record FILE", Value::kRecording, Kind::kHost, kBoth, false,
     nullptr, &HostOptions::record,
     "record the run as it is shown: an animated\n"
     ".gif, or a .webm or .mp4 video (headless:\n"
     "on the virtual clock, in a fraction of the\n"
     "show's time)"},
    {"--slides", "--slides DIR|FILE.pdf", Value::kSlides, Kind::kHost, kBoth,
     false, nullptr, &HostOptions::slides,
     "save each screen a wait begins on: PNG files\n"
     "and index.html in DIR, or a PDF handout"},
    {"--record-scale", "--record-scale native|4:3", Value::kRecordScale,
     Kind::kHost, kBoth, false, nullptr, nullptr,
     "a recording's picture: the mode's own\n"
     "pixels and colours (native, a GIF's\n"
     "default) or square pixels at 4:3 as the\n"
     "window shows it (4:3, a video's default)"},
    {"--slide-seconds", "--slide-seconds SECONDS", Value::kSlideSeconds,
     Kind::kHost, kBoth, false, nullptr, nullptr,
     "in a recording or slides, every wait longer\n"
     "than SECONDS lasts SECONDS (headless, such\n"
     "a SLEEP ends there)"},
    {"--record-loading", "--record-loading", Value::kNone, Kind::kRunControl,
     kPlayer, false, &HostOptions::record_loading, nullptr,
     "recordings and slides keep the loading\n"
     "screen and its pause (left out otherwise)"},
    {"--paper", "--paper a4|letter", Value::kPaper, Kind::kHost, kBoth, false,
     nullptr, nullptr,
     "the handout's paper (default: the locale's,\n"
     "LC_PAPER, else /etc/papersize, else a4)"},
    {"--handout", "--handout 1|2|3|6", Value::kHandout, Kind::kHost, kBoth,
     false, nullptr, nullptr,
     "slides a page of the handout (default 1;\n"
     "3: with ruled lines for notes beside each)"},
    {"--hold", "--hold SECONDS", Value::kSeconds, Kind::kHost, kPlayer, false,
     nullptr, nullptr,
     "how long a recording's last screen stays\n"
     "(default 3; with --loop, before it plays\n"
     "again: default 5)"},
    {"--hold", "--hold SECONDS", Value::kSeconds, Kind::kHost, kDesigner,
     false, nullptr, nullptr,
     "how long a recording's last screen stays\n"
     "(default 3)"},
    {"--screenshot-scale", "--screenshot-scale native|sharp",
     Value::kScreenshotScale, Kind::kHost, kBoth, false, nullptr, nullptr,
     "screenshots (this one and Ctrl+F5): the\n"
     "exact paletted picture (native, the\n"
     "default) or, for documents, an RGB PNG\n"
     "of the picture at 4:3 as the window\n"
     "shows it (sharp)"},
    {"--scaling", "--scaling sharp|nearest|integer", Value::kScaling,
     Kind::kHost, kBoth, false, nullptr, nullptr,
     "how the window enlarges the picture:\n"
     "whole multiples, then smoothly down to 4:3\n"
     "(sharp, the default); each pixel to the\n"
     "nearest (nearest); whole multiples only,\n"
     "with a border (integer)"},
    {"--no-mouse", "--no-mouse", Value::kNone, Kind::kHost, kBoth, false,
     &HostOptions::no_mouse, nullptr, "run as if no mouse were attached"},
    {"--fullscreen", "--fullscreen", Value::kNone, Kind::kHost, kBoth, true,
     &HostOptions::fullscreen, nullptr, "start in fullscreen"},
    {"--verbose", "--verbose", Value::kNone, Kind::kHost, kBoth, false,
     &HostOptions::verbose, nullptr,
     "also show the sound and video libraries'\n"
     "own messages on stderr (\"NAME: library:\")"},
    {"--help", "-h, --help", Value::kNone, Kind::kHost, kBoth, false,
     &HostOptions::help, nullptr, "print this help and exit"},
    {"--", "--", Value::kNone, Kind::kHelpOnly, kBoth, false, nullptr, nullptr,
     "end of the options"},
    {"--present", "--present", Value::kNone, Kind::kRunControl, kPlayer, true,
     &HostOptions::present, nullptr,
     "presenter keys in the window: Space, Right,\n"
     "Page Down, Enter, a left click: next slide\n"
     "(a wait ends); Left, Page Up, Backspace, a\n"
     "right click: previous slide; Home: first\n"
     "slide; Esc: end the show"},
    {"--loop", "--loop", Value::kNone, Kind::kRunControl, kPlayer, true,
     &HostOptions::loop, nullptr,
     "play again from the start at the end, for\n"
     "ever (a kiosk); Esc or closing ends it"},
    {"--watch", "--watch", Value::kNone, Kind::kRunControl, kPlayer, true,
     &HostOptions::watch, nullptr, "play again whenever the script is saved"},
    {"--utf8", "--utf8", Value::kNone, Kind::kOwn, kPlayer, false, nullptr,
     nullptr,
     "read the script as UTF-8 (a script that\n"
     "begins with the UTF-8 mark always is)"},
    {"--check", "--check FILE...", Value::kNone, Kind::kOwn, kPlayer, false,
     nullptr, nullptr,
     "play nothing: check each script and report\n"
     "path:line:column: error|warning: ..."},
    {"--fix", "--fix", Value::kNone, Kind::kOwn, kPlayer, false, nullptr,
     nullptr,
     "with --check: first rewrite LF-only line\n"
     "ends as CR LF"},
    {"--version", "-V, --version", Value::kNone, Kind::kHelpOnly, kBoth, false,
     nullptr, nullptr, "print the version and exit"},
};

// Turns the public enum into the table's bit; whatever is not the player counts as the designer.
unsigned Bit(Program program) {
  return program == Program::kPlayer ? kPlayer : kDesigner;
}

// The host option (or run-control option) named `name`, of any program.
const Option* FindHostOption(std::string_view name) {
  // The first match wins. --hold has two rows, because its help differs between the programs, but
  // both have the same value type and kind, so either will do here.
  for (const Option& o : kOptions)
    if ((o.kind == Kind::kHost || o.kind == Kind::kRunControl) &&
        o.name == name)
      return &o;
  return nullptr;
}

// What a missing value should have been.
const char* Wants(Value value) {
  // A type without a case, such as kScaling, gets the plain "a value"; Take lists the choices once
  // there is a value to refuse.
  switch (value) {
    case Value::kSeconds:
    case Value::kSlideSeconds: return "a number of seconds";
    case Value::kSlides: return "a directory or a .pdf file";
    case Value::kPaper: return "a4 or letter";
    case Value::kHandout: return "1, 2, 3 or 6";
    case Value::kFile:
    case Value::kOptionalFile:
    case Value::kPng:
    case Value::kRecording: return "a file name";
    default: return "a value";
  }
}

// Looks for the dot in the last part of the path only: "Show.MP4" gives ".mp4", while "a.b/clip"
// gives "". A dot that begins the name starts no extension, so ".gif" gives "" too.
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
  // strtod alone would also take signs, exponents, "inf" and leading blanks, so only digits and
  // dots are let through: "1e3" and "-1" stop here.
  if (text.empty() ||
      text.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Catches what the character test lets through: "1.2.3" is read only up to the second dot, and a
  // lone "." is not read at all, so `end` falls short of the text's end.
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 ||
      v > kMaxHoldSeconds)
    return std::nullopt;
  return v;
}

// Sets what `option` stands for from `value`; an error message when the
// value is not one it takes.
std::optional<std::string> Take(const Option& option, std::string_view value,
                                HostOptions& options) {
  const std::string name(option.name);
  switch (option.value) {
    case Value::kNone:
      // A flag can only be switched on, so giving it twice changes nothing.
      options.*option.flag = true;
      break;
    case Value::kScaling: {
      std::optional<imaging::Scaling> scaling = imaging::ParseScaling(value);
      if (!scaling)
        return "option '" + name + "' takes sharp, nearest or integer, not '" +
               std::string(value) + "'";
      options.scaling = *scaling;
      break;
    }
    case Value::kScreenshotScale:
      if (value != "native" && value != "sharp")
        return "option '" + name + "' takes native or sharp, not '" +
               std::string(value) + "'";
      options.screenshot_sharp = value == "sharp";
      break;
    case Value::kRecordScale:
      if (value != "native" && value != "4:3")
        return "option '" + name + "' takes native or 4:3, not '" +
               std::string(value) + "'";
      // Either value replaces kDefault, which is how ParseHostOptions sees later that the option
      // was given.
      options.record_scale = value == "native" ? hosts::RecordScale::kNative
                                               : hosts::RecordScale::kFourThree;
      break;
    case Value::kSlideSeconds:
      options.slide_seconds = Seconds(std::string(value));
      // Seconds accepts 0, so the lower bound is tested here: "0" is refused, "0.5" is taken.
      if (!options.slide_seconds || !(*options.slide_seconds > 0))
        return "option '" + name + "' needs a number of seconds above 0, to " +
               std::to_string(int(kMaxHoldSeconds)) + ", not '" +
               std::string(value) + "'";
      break;
    case Value::kRecording: {
      // Compared in lower case but stored as written, so "A.GIF" is accepted and keeps its name.
      std::string ext = LowerExtension(value);
      if (ext != ".gif" && ext != ".webm" && ext != ".mp4")
        return "option '" + name + "' needs a .gif, .webm or .mp4 file, not '" +
               std::string(value) + "'";
      options.*option.text = value;
      break;
    }
    case Value::kPaper:
      if (value != "a4" && value != "letter")
        return "option '" + name + "' takes a4 or letter, not '" +
               std::string(value) + "'";
      options.paper = value;
      break;
    case Value::kHandout:
      if (value != "1" && value != "2" && value != "3" && value != "6")
        return "option '" + name + "' takes 1, 2, 3 or 6, not '" +
               std::string(value) + "'";
      // The test above leaves a single digit, so its character code gives the number: '6' - '0' is
      // 6.
      options.handout = value[0] - '0';
      break;
    case Value::kSeconds:
      // Stays an optional so that an explicit 0 differs from no --hold, for which RunOnHost and
      // MakeRecording each put in their own default.
      options.hold = Seconds(std::string(value));
      if (!options.hold)
        return "option '" + name + "' needs a number of seconds from 0 to " +
               std::to_string(int(kMaxHoldSeconds)) + ", not '" +
               std::string(value) + "'";
      break;
    case Value::kFile:
    case Value::kOptionalFile:
    case Value::kPng:
    case Value::kSlides:
      // Stored as written; whether the file or directory can be used shows only when it is opened.
      options.*option.text = value;
      break;
  }
  return std::nullopt;
}

bool IsOptionWord(std::string_view arg) {
  // Three characters at least, so "--" by itself is no option word. Neither are -h and -V, which
  // have to be tested for separately.
  return arg.size() >= 3 && arg.substr(0, 2) == "--";
}

// Whether the word after an option with an optional value is that value.
bool IsOptionalValue(const char* word) {
  // A word that begins with '-' is left alone, so `--edit --headless` edits without naming a file.
  // A file name with a leading dash has to be written as --edit=NAME.
  return word[0] != '-' && word[0] != '\0';
}

}  // namespace

bool IsVideoName(std::string_view file) {
  // An empty name has no extension and gives false, so this can be asked without a --record.
  const std::string ext = LowerExtension(file);
  return ext == ".webm" || ext == ".mp4";
}

bool HostOptionTakesValue(std::string_view name) {
  // Matches the bare name only. `--record=a.gif` gives false, which suits the callers: its value
  // is inside the word, and no further word belongs to it. The programs' own options give false as
  // well.
  const Option* o = FindHostOption(name);
  return o && o->value != Value::kNone;
}

// Walks the options to tell a real -V from one that is another option's value: in `--events -V`
// the second word is a file name and is skipped. The walk ends at "--" or the first word that is
// no option, since the words after it belong to the program. It reports no errors, so a version
// request is answered even after an unknown option.
bool VersionAsked(int argc, char** argv, Program program) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-V" || arg == "--version") return true;
    if (arg == "--" || !IsOptionWord(arg)) return false;
    const Option* own = nullptr;
    for (const Option& o : kOptions)
      if (o.kind == Kind::kOwn && (o.programs & Bit(program)) && o.name == arg)
        own = &o;
    // --output always takes the next word, --edit only when that word looks like a file name; this
    // must agree with ParseCommandLine. The form NAME=VALUE matches no row here, and nothing is
    // skipped for it.
    const bool own_value =
        own && own->value != Value::kNone &&
        (own->value != Value::kOptionalFile ||
         (i + 1 < argc && IsOptionalValue(argv[i + 1])));
    if (HostOptionTakesValue(arg) || own_value) ++i;
  }
  return false;
}

std::variant<HostOptions, std::string> ParseHostOptions(int argc, char** argv,
                                                        Program program) {
  HostOptions options;
  // Used to refuse a second use, and again below to see whether --paper or --handout was given.
  // The views point into argv, so they stay good throughout.
  std::vector<std::string_view> given;  // the options with a value, so far
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The mark itself is dropped; what follows becomes arguments, even words that begin with
    // dashes.
    if (arg == "--") {
      ++i;
      break;
    }
    // Renamed before the next test, which would otherwise take -h for the first of the program's
    // arguments.
    if (arg == "-h") arg = "--help";
    if (!IsOptionWord(arg)) break;  // the program's own arguments
    std::string_view name = arg, value;
    bool inline_value = false;
    // Split at the first '=', so the value may contain others: `--events=a=b` names the file
    // "a=b".
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    const Option* option = FindHostOption(name);
    if (!option) return "unknown option '" + std::string(name) + "'";
    // Only run-control options are tied to a program here. For a kHost row, `programs` decides
    // just whether the help lists it.
    if (option->kind == Kind::kRunControl && !(option->programs & Bit(program)))
      return "option '" + std::string(name) + "' is for the player (wexapro)";
    const bool takes_value = option->value != Value::kNone;
    if (!takes_value && inline_value)
      return "option '" + std::string(name) + "' takes no value";
    if (takes_value) {
      // The next word is taken whatever it looks like: `--record --headless` makes "--headless"
      // the file name, which Take then refuses for its extension.
      if (!inline_value && i + 1 < argc) value = argv[++i];
      // Covers three cases at once: `--record=`, an empty next word, and no next word at all.
      if (value.empty())
        return "option '" + std::string(name) + "' needs " +
               Wants(option->value);
      if (std::find(given.begin(), given.end(), name) != given.end())
        return "option '" + std::string(name) + "' given twice";
      given.push_back(name);
    }
    if (auto error = Take(*option, value, options)) return *error;
  }
  // From the first word that is no option, everything goes to the program unread: in `show.wex
  // --headless` the second word is an argument, not an option.
  for (; i < argc; ++i) options.args.emplace_back(argv[i]);
  // These checks wait until all words are read, so the order of the options does not matter. With
  // --help they are skipped, and an unfit combination does not keep the help from being printed; a
  // bad value still does, since Take has already refused it.
  if (!options.help && !options.events_file.empty() && !options.headless)
    return "option '--events' needs '--headless' (scripted input is for "
           "runs without a window)";
  // --record satisfies all three options below. --slides alone is enough for --slide-seconds and
  // --record-loading, but not for --record-scale.
  if (!options.help && options.record.empty()) {
    if (options.record_scale != hosts::RecordScale::kDefault)
      return "option '--record-scale' needs '--record'";
    if (options.slides.empty()) {
      if (options.slide_seconds)
        return "option '--slide-seconds' needs '--record' or '--slides'";
      if (options.record_loading)
        return "option '--record-loading' needs '--record' or '--slides'";
    }
  }
  // Without --slides the name is empty and has no extension, so this catches a missing --slides as
  // well as a directory.
  if (!options.help && LowerExtension(options.slides) != ".pdf")
    for (std::string_view handout : {"--paper", "--handout"})
      if (std::find(given.begin(), given.end(), handout) != given.end())
        return "option '" + std::string(handout) +
               "' needs '--slides FILE.pdf' (it sets up the PDF handout)";
  // The table is gone through once for each kind: for `--headless --fullscreen --loop` the message
  // names --loop, though --fullscreen has the earlier row.
  if (!options.help && options.headless) {
    // Run control's are named first.
    for (Kind kind : {Kind::kRunControl, Kind::kHost})
      for (const Option& o : kOptions)
        if (o.kind == kind && o.window && options.*o.flag)
          return "option '" + std::string(o.name) +
                 "' is for the window, not with '--headless'";
  }
  return options;
}

std::variant<CommandLine, std::string> ParseCommandLine(int argc, char** argv,
                                                        Program program) {
  CommandLine line;
  // Becomes the argv of ParseHostOptions, which starts reading at 1, so the program's name must
  // stay in front. `--check --verbose a.wex` leaves the name, "--verbose" and "a.wex".
  std::vector<char*> rest{argv[0]};
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    // "--" is not consumed: the copy after the loop carries it over, and ParseHostOptions acts on
    // it.
    if (arg == "--" || !IsOptionWord(arg)) break;
    const Option* own = nullptr;
    // The '=' must come right after the name, so `--outputs` is not taken for --output. A flag
    // with a value, such as `--check=x`, matches nothing and ends as an unknown option in
    // ParseHostOptions.
    for (const Option& o : kOptions) {
      if (o.kind != Kind::kOwn || !(o.programs & Bit(program))) continue;
      // A flag by its name alone; a value also as NAME=VALUE.
      if (arg == o.name ||
          (o.value != Value::kNone && arg.size() > o.name.size() &&
           arg.substr(0, o.name.size()) == o.name && arg[o.name.size()] == '='))
        own = &o;
    }
    if (!own) {
      // Passed on unjudged; ParseHostOptions finds any fault in it. Taking the value along matters
      // for `--events --check`, where the second word is a file name and must not switch on
      // checking.
      rest.push_back(argv[i]);
      // A host option's value is no option of the program's.
      if (HostOptionTakesValue(arg) && i + 1 < argc) rest.push_back(argv[++i]);
      continue;
    }
    const std::string name(own->name);
    // Flags are stored by name, so a new one of the program's own needs a line here to have an
    // effect.
    if (own->value == Value::kNone) {
      if (name == "--check") line.check = true;
      if (name == "--fix") line.fix = true;
      if (name == "--utf8") line.utf8 = true;
      continue;
    }
    if (own->value == Value::kOptionalFile) {
      // The designer's --edit [FILE].
      if (line.edit) return "option '" + name + "' given twice";
      // Makes `edit` hold an empty string: --edit without a file is then set but empty, and
      // differs from no --edit at all.
      line.edit.emplace();
      // The only other form that matched is NAME=VALUE, so size() + 1 skips the '='. An empty
      // value is an error here, although leaving the word out is not.
      if (arg != own->name) {
        line.edit = std::string(arg.substr(own->name.size() + 1));
        if (line.edit->empty())
          return "option '" + name + "=' needs " + Wants(own->value);
      } else if (i + 1 < argc && IsOptionalValue(argv[i + 1])) {
        line.edit = argv[++i];
      }
      continue;
    }
    // The designer's --output FILE.
    if (line.output) return "option '" + name + "' given twice";
    // Only --output gets this far. Another own option with a required value would need a branch
    // before this, as the result is stored in `line.output` whatever the name.
    std::string value;
    if (arg == own->name) {
      if (i + 1 >= argc)
        return "option '" + name + "' needs " + Wants(own->value);
      // Unlike --edit, this takes the next word even when it begins with a dash.
      value = argv[++i];
    } else {
      value = std::string(arg.substr(own->name.size() + 1));
    }
    if (value.empty())
      return "option '" + name + "' needs " + Wants(own->value);
    line.output = value;
  }
  for (; i < argc; ++i) rest.push_back(argv[i]);
  // `rest` has no null pointer at its end as a real argv has, so the parser must go by the count
  // alone.
  auto host = ParseHostOptions(int(rest.size()), rest.data(), program);
  if (auto* error = std::get_if<std::string>(&host)) return *error;
  line.host = std::move(std::get<HostOptions>(host));
  return line;
}

std::string_view ProgramName(Program program) {
  return program == Program::kPlayer ? "wexapro" : "wexavis";
}

int UsageError(Program program, const std::string& message) {
  const std::string_view name = ProgramName(program);
  std::cerr << name << ": " << message << "\n"
            << "Try '" << name << " --help' for more information.\n";
  // Only returns the status; leaving the program is up to the caller.
  return platform::kExitUsage;
}

// An int in the result means the program is done and gives its exit status; a CommandLine means it
// goes on. Help is printed by the caller's function and only after the whole line has been parsed,
// so a wrong option beside --help is reported instead.
std::variant<CommandLine, int> StartProgram(
    int argc, char** argv, Program program,
    const std::function<void()>& print_help) {
  if (VersionAsked(argc, argv, program)) {
    std::cout << ProgramName(program) << " " << kVersion << "\n";
    return platform::kExitSuccess;
  }
  auto parsed = ParseCommandLine(argc, argv, program);
  if (auto* message = std::get_if<std::string>(&parsed))
    return UsageError(program, *message);
  CommandLine& line = std::get<CommandLine>(parsed);
  if (line.host.help) {
    print_help();
    return platform::kExitSuccess;
  }
  // `line` is a reference into `parsed`, so without the move its strings would be copied.
  return std::move(line);
}

// Lists the program's rows in table order. The help text starts after 2 + 23 = 25 characters:
// `--events FILE` has 13, so 10 blanks follow it. A head of 23 or more, such as `--slide-seconds
// SECONDS` with just 23, would touch the text, so it gets a line of its own.
std::string OptionsHelp(Program program) {
  constexpr size_t kColumn = 23;  // where the help text starts, after "  "
  std::string out;
  for (const Option& o : kOptions) {
    if (!(o.programs & Bit(program))) continue;
    std::string_view help = o.help;
    bool first = true;
    out += "  ";
    out += o.head;
    if (o.head.size() < kColumn) {
      out.append(kColumn - o.head.size(), ' ');
    } else {
      out += '\n';
      // The head's line is finished, so the first help line has to be indented like the others.
      first = false;
    }
    for (;;) {
      // For the last line `end` is npos, and substr then takes all that is left, so a help text
      // needs no '\n' at its end.
      size_t end = help.find('\n');
      if (!first) out.append(2 + kColumn, ' ');
      out += help.substr(0, end);
      out += '\n';
      first = false;
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
    }
  }
  return out;
}

}  // namespace app
