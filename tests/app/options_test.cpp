/*
 * Checks how argument lists become HostOptions, a CommandLine or an error text, and how MakeHost
 * turns options into a host. Most tests are tables that pair an argument list with one expected
 * string: Parse puts a program name in front and runs ParseHostOptions, and Describe flattens the
 * outcome to text, so one comparison covers both success and refusal. The command-line tests add a
 * Program value, because the player and the designer own different options. The host tests skip
 * parsing, fill HostOptions by hand and pass it to MakeHost with a Machine, where failure arrives
 * as a thrown platform::HostFailure.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/lifetime.h"
#include "hosts/headless/headless_host.h"
#include "platform/port/host_port.h"

namespace app {
namespace {

// The strings are taken by value because argv needs writable characters that stay put during the
// call. They die when this function returns, so the result has to own its text.
std::variant<HostOptions, std::string> Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  // The loop goes by reference: a copy would leave its pointer dangling after each turn. Nothing
  // may be added to args from here on, since growth could move the strings the pointers refer to.
  for (auto& a : args) argv.push_back(a.data());
  return ParseHostOptions(int(argv.size()), argv.data());
}

// A field at its default prints nothing, so "[]" stands for default options and no arguments.
// Fields print in the fixed order below, not in command-line order. A field without a branch here,
// such as present or loop, can't make a table row fail; those are tested on their own further
// down.
std::string Describe(const std::variant<HostOptions, std::string>& r) {
  if (auto* e = std::get_if<std::string>(&r)) return "error: " + *e;
  const HostOptions& o = std::get<HostOptions>(r);
  std::string out;
  if (o.headless) out += "headless ";
  if (o.no_mouse) out += "no-mouse ";
  if (o.help) out += "help ";
  if (!o.events_file.empty()) out += "events=" + o.events_file + " ";
  if (!o.screenshot.empty()) out += "shot=" + o.screenshot + " ";
  if (!o.record.empty()) out += "record=" + o.record + " ";
  if (!o.slides.empty()) out += "slides=" + o.slides + " ";
  // Tests whether a value is there, not whether it is nonzero, so --hold=0 still prints.
  // std::to_string gives six decimals: 0.5 becomes hold=0.500000.
  if (o.hold) out += "hold=" + std::to_string(*o.hold) + " ";
  if (!o.paper.empty()) out += "paper=" + o.paper + " ";
  if (o.handout != 1) out += "handout=" + std::to_string(o.handout) + " ";
  // The sharp scaling has no branch, which is why the row --scaling=sharp expects a bare "[]".
  if (o.scaling == imaging::Scaling::kNearest) out += "nearest ";
  if (o.scaling == imaging::Scaling::kInteger) out += "integer ";
  if (o.screenshot_sharp) out += "shot-sharp ";
  if (o.record_scale == hosts::RecordScale::kNative) out += "scale=native ";
  if (o.record_scale == hosts::RecordScale::kFourThree) out += "scale=4:3 ";
  if (o.slide_seconds) out += "slide=" + std::to_string(*o.slide_seconds) + " ";
  if (o.record_loading) out += "loading ";
  out += "[";
  // The bar goes before each argument but the first, so a and b print as [a|b] and the split
  // between arguments stays visible.
  for (size_t i = 0; i < o.args.size(); ++i) out += (i ? "|" : "") + o.args[i];
  return out + "]";
}

TEST(HostOptionsTest, OptionsComeBeforeTheProgramsArguments) {
  // Options end at the first word that is not one, or at "--", which is itself dropped: --no-mouse
  // demo --headless leaves --headless as an argument. Rules that tie options together, such as
  // --events needing --headless, are separate from the checks on single values, and --help lifts
  // that one: --help --events e is accepted. Each error row fixes the exact wording, so a changed
  // message needs its row changed too.
  struct { std::vector<std::string> args; const char* result;
  } cases[] = {
      {{}, "[]"},
      {{"demo"}, "[demo]"},
      {{"--headless", "--events", "e.txt", "--screenshot=s.png", "a", "b"},
       "headless events=e.txt shot=s.png [a|b]"},
      {{"--no-mouse", "demo", "--headless"}, "no-mouse [demo|--headless]"},
      {{"--headless", "--", "--help"}, "headless [--help]"},
      {{"/?"}, "[/?]"},
      {{"-x", "--headless"}, "[-x|--headless]"},
      {{"--help", "--events", "e"}, "help events=e []"},
      {{"-h"}, "help []"},
      {{"--headless", "-h", "demo"}, "headless help [demo]"},
      {{"--", "-h"}, "[-h]"},
      {{"demo", "-h"}, "[demo|-h]"},
      {{"--screenshot", "s.png"}, "shot=s.png []"},
      {{"--bogus"}, "error: unknown option '--bogus'"},
      {{"--bogus=1"}, "error: unknown option '--bogus'"},
      {{"--events"}, "error: option '--events' needs a file name"},
      {{"--screenshot="}, "error: option '--screenshot' needs a file name"},
      {{"--headless=yes"}, "error: option '--headless' takes no value"},
      {{"--headless", "--events", "a", "--events", "b"},
       "error: option '--events' given twice"},
      {{"--record", "a.GIF", "--slides=s.pdf", "--hold", "0.5", "x"},
       "record=a.GIF slides=s.pdf hold=0.500000 [x]"},
      {{"--record=v.webm", "--slides", "dir"}, "record=v.webm slides=dir []"},
      {{"--record", "v.mp4", "--hold=0"}, "record=v.mp4 hold=0.000000 []"},
      {{"--record", "v.avi"},
       "error: option '--record' needs a .gif, .webm or .mp4 file, not "
       "'v.avi'"},
      {{"--record", ".gif"},
       "error: option '--record' needs a .gif, .webm or .mp4 file, not '.gif'"},
      {{"--record", "a.gif", "--record", "b.gif"},
       "error: option '--record' given twice"},
      {{"--slides"},
       "error: option '--slides' needs a directory or a .pdf file"},
      {{"--hold", "2", "--hold", "3"}, "error: option '--hold' given twice"},
      {{"--hold", "1e3"},
       "error: option '--hold' needs a number of seconds from 0 to 3600, not "
       "'1e3'"},
      {{"--hold", "3601"},
       "error: option '--hold' needs a number of seconds from 0 to 3600, not "
       "'3601'"},
      {{"--hold", "nan"},
       "error: option '--hold' needs a number of seconds from 0 to 3600, not "
       "'nan'"},
      {{"--scaling", "nearest", "--screenshot-scale=sharp", "d"},
       "nearest shot-sharp [d]"},
      {{"--scaling=integer", "--screenshot-scale", "native"}, "integer []"},
      {{"--scaling=sharp"}, "[]"},
      {{"--scaling", "smooth"},
       "error: option '--scaling' takes sharp, nearest or integer, not "
       "'smooth'"},
      {{"--screenshot-scale"},
       "error: option '--screenshot-scale' needs a value"},
      {{"--screenshot-scale", "x2"},
       "error: option '--screenshot-scale' takes native or sharp, not 'x2'"},
      {{"--scaling", "nearest", "--scaling", "sharp"},
       "error: option '--scaling' given twice"},
      {{"--events", "e.txt", "demo"},
       "error: option '--events' needs '--headless' (scripted input is for "
       "runs without a window)"},
      // A recording's shape, its slide times, the loading screen kept.
      {{"--record", "a.gif", "--record-scale", "4:3", "--slide-seconds=2.5"},
       "record=a.gif scale=4:3 slide=2.500000 []"},
      {{"--record-scale=native", "--record", "v.mp4", "--record-loading"},
       "record=v.mp4 scale=native loading []"},
      {{"--slides", "d", "--slide-seconds", "5"}, "slides=d slide=5.000000 []"},
      {{"--record", "a.gif", "--record-scale", "sharp"},
       "error: option '--record-scale' takes native or 4:3, not 'sharp'"},
      {{"--slides", "d", "--record-scale", "4:3"},
       "error: option '--record-scale' needs '--record'"},
      {{"--slide-seconds", "5"},
       "error: option '--slide-seconds' needs '--record' or '--slides'"},
      {{"--record-loading", "x"},
       "error: option '--record-loading' needs '--record' or '--slides'"},
      {{"--record", "a.gif", "--slide-seconds", "0"},
       "error: option '--slide-seconds' needs a number of seconds above 0, to "
       "3600, not '0'"},
      {{"--record", "a.gif", "--slide-seconds", "-1"},
       "error: option '--slide-seconds' needs a number of seconds above 0, to "
       "3600, not '-1'"},
      {{"--slides", "h.PDF", "--paper", "letter", "--handout=3"},
       "slides=h.PDF paper=letter handout=3 []"},
      {{"--handout", "6", "--slides=h.pdf", "--paper=a4"},
       "slides=h.pdf paper=a4 handout=6 []"},
      {{"--slides", "h.pdf", "--paper", "A4"},
       "error: option '--paper' takes a4 or letter, not 'A4'"},
      {{"--slides", "h.pdf", "--handout", "4"},
       "error: option '--handout' takes 1, 2, 3 or 6, not '4'"},
      {{"--slides", "h.pdf", "--handout", "66"},
       "error: option '--handout' takes 1, 2, 3 or 6, not '66'"},
      {{"--slides", "dir", "--paper", "a4"},
       "error: option '--paper' needs '--slides FILE.pdf' (it sets up the PDF "
       "handout)"},
      {{"--handout", "2"},
       "error: option '--handout' needs '--slides FILE.pdf' (it sets up the "
       "PDF handout)"},
  };
  // The joined arguments are printed only on failure, to tell which row of the table broke.
  for (auto& c : cases) {
    std::string joined;
    for (auto& a : c.args) joined += a + " ";
    EXPECT_EQ(Describe(Parse(c.args)), c.result) << joined;
  }
}

TEST(HostOptionsTest, HelpListsEveryOption) {
  std::string help = OptionsHelp(Program::kPlayer);
  // The last entry carries two blanks after the dashes. A plain "--" would be found inside the
  // long option names and prove nothing about the separator's own line.
  for (const char* option :
       {"--headless", "--events FILE", "--screenshot FILE.png", "--no-mouse",
        "--help", "--  "})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(help.back(), '\n');
}

// A whole command line: the program's own options taken out wherever they
// stand among the options, a host option's value never taken for one.
TEST(CommandLineTest, OwnOptionsComeOutFirst) {
  // Works like Parse, but the program's own options print ahead of the host's, wherever they stood
  // in the input. Thus --headless --check --utf8 a --fix gives "check utf8 headless [a|--fix]".
  auto parse = [](Program program, std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    auto r = ParseCommandLine(int(argv.size()), argv.data(), program);
    if (auto* e = std::get_if<std::string>(&r)) return "error: " + *e;
    const CommandLine& c = std::get<CommandLine>(r);
    std::string out;
    if (c.check) out += "check ";
    if (c.fix) out += "fix ";
    if (c.utf8) out += "utf8 ";
    if (c.output) out += "output=" + *c.output + " ";
    return out + Describe(c.host);
  };
  const auto kPlayer = Program::kPlayer, kDesigner = Program::kDesigner;
  // An option's value is skipped before own options are looked for: in --events --check x the file
  // is named --check and the check flag stays off. For the designer, --events --output x likewise
  // makes --output the file name, and the missing --headless is then the error. Repeating --check
  // is accepted, while a second --output is refused even with no value after it.
  struct { Program program; std::vector<std::string> args; const char* result;
  } cases[] = {
      {kPlayer,
       {"--headless", "--check", "--utf8", "a", "--fix"},
       "check utf8 headless [a|--fix]"},
      {kPlayer,
       {"--fix", "--check", "--check", "--", "--utf8"},
       "check fix [--utf8]"},
      {kPlayer,
       {"--headless", "--events", "--check", "x"},
       "headless events=--check [x]"},
      {kPlayer, {"--check=yes"}, "error: unknown option '--check'"},
      {kPlayer, {"--output", "o.wex"}, "error: unknown option '--output'"},
      // -h ends the own options: --check is then a host option, unknown.
      {kPlayer, {"-h", "--check"}, "error: unknown option '--check'"},
      {kDesigner,
       {"--output", "o.wex", "--headless"},
       "output=o.wex headless []"},
      {kDesigner, {"--headless", "--output=o.wex"}, "output=o.wex headless []"},
      {kDesigner, {"--output"}, "error: option '--output' needs a file name"},
      {kDesigner, {"--output="}, "error: option '--output' needs a file name"},
      {kDesigner,
       {"--output", "a", "--output"},
       "error: option '--output' given twice"},
      {kDesigner,
       {"--events", "--output", "x"},
       "error: option '--events' needs '--headless' (scripted input is for "
       "runs without a window)"},
      {kDesigner, {"--check"}, "error: unknown option '--check'"},
      {kDesigner,
       {"--loop"},
       "error: option '--loop' is for the player (wexapro)"},
      {kDesigner,
       {"--record", "s.gif", "--record-loading"},
       "error: option '--record-loading' is for the player (wexapro)"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(parse(c.program, c.args), c.result) << joined;
  }
}

TEST(CommandLineTest, VersionIsFoundAmongTheOptionsOnly) {
  // Returns a plain yes or no, so a command line can be asked for the version without being parsed
  // into options.
  auto asked = [](Program program, std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return VersionAsked(int(argv.size()), argv.data(), program);
  };
  EXPECT_TRUE(asked(Program::kPlayer, {"--headless", "-V"}));
  EXPECT_TRUE(asked(Program::kDesigner, {"--version"}));
  EXPECT_FALSE(asked(Program::kPlayer, {"--events", "-V"}));  // its value
  // The same two words give opposite answers for the two programs. The designer's --output takes a
  // value, so --version is its file name; the player has no --output, so nothing consumes the next
  // word and --version counts.
  EXPECT_FALSE(asked(Program::kDesigner, {"--output", "--version"}));
  EXPECT_TRUE(asked(Program::kPlayer, {"--output", "--version"}));
  EXPECT_FALSE(asked(Program::kPlayer, {"demo", "-V"}));
  EXPECT_FALSE(asked(Program::kPlayer, {"--", "-V"}));
}

TEST(HostOptionsTest, HeadlessHostWithoutMouse) {
  HostOptions options;
  options.headless = true;
  options.no_mouse = true;
  // The machine is declared before the host so that it is destroyed after it, as the host is
  // attached to the machine.
  platform::Machine machine;
  auto host = MakeHost(options, machine, "t");
  // MakeHost attaches the host itself; the caller only keeps the returned pointer alive.
  EXPECT_EQ(platform::HostPort(machine).host(), host.get());
  EXPECT_NE(dynamic_cast<hosts::HeadlessHost*>(host.get()), nullptr);
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  // The registers go in by reference and carry the answer back. Function 0 in ax is the DOS mouse
  // reset, which also reports whether a driver is present.
  machine.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);  // no mouse
}

TEST(HostOptionsTest, BadEventsFileFailsWhenTheHostIsMade) {
  HostOptions options;
  options.headless = true;
  options.events_file = "/nonexistent/e.txt";
  platform::Machine machine;
  try {
    // The events file must be opened here, not at the first event. If nothing is thrown, FAIL ends
    // the test by returning, so the handler below is not entered.
    MakeHost(options, machine, "t");
    FAIL();
  } catch (const platform::HostFailure& f) {
    EXPECT_EQ(f.status(), 1);
    EXPECT_NE(std::string(f.what()).find("/nonexistent/e.txt"),
              std::string::npos);
  }
}

// The variables stay unset for the rest of the process, so tests that run later in it see no
// display either.
TEST(HostOptionsTest, NoDisplayAsksForHeadless) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");  // SDL's fallbacks show nothing
  // headless keeps its default, which makes MakeHost try for a window.
  HostOptions options;
  platform::Machine machine;
  try {
    MakeHost(options, machine, "t");
    FAIL() << "a window without a display";
  } catch (const platform::HostFailure& f) {
    EXPECT_EQ(f.status(), 1);
    EXPECT_NE(std::string(f.what()).find("use --headless"), std::string::npos)
        << f.what();
  }
  // A failed MakeHost must leave no host attached to the machine.
  EXPECT_EQ(platform::HostPort(machine).host(), nullptr);
}

TEST(RunControlOptionsTest, ParsedAndRefusedHeadless) {
  auto parse = [](std::vector<std::string> args) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseHostOptions(int(argv.size()), argv.data());
  };
  auto ok = parse({"--present", "--loop", "--hold", "2.5", "--watch",
                   "--fullscreen", "--verbose", "deck"});
  // This must stop the test on failure, because std::get on the next line throws when the variant
  // holds the error text.
  ASSERT_TRUE(std::holds_alternative<HostOptions>(ok));
  const HostOptions& o = std::get<HostOptions>(ok);
  EXPECT_TRUE(o.present && o.loop && o.watch && o.fullscreen && o.verbose);
  EXPECT_EQ(o.hold, 2.5);
  EXPECT_EQ(o.args, std::vector<std::string>{"deck"});
  // No --hold and --hold=0 are different results: an empty optional against one holding 0.0. Code
  // that reads hold has to keep them apart.
  EXPECT_FALSE(std::get<HostOptions>(parse({"deck"})).hold.has_value());
  EXPECT_EQ(std::get<HostOptions>(parse({"--hold=0", "deck"})).hold, 0.0);

  // These texts lack the "error: " prefix because they are compared with the variant's string
  // directly, not through Describe. --headless is tried both before and after a window option, so
  // the conflict has to be found whatever the order.
  struct { std::vector<std::string> args; const char* error; } bad[] = {
      {{"--hold"}, "option '--hold' needs a number of seconds"},
      {{"--hold", "soon"},
       "option '--hold' needs a number of seconds from 0 to 3600, not 'soon'"},
      {{"--hold=-1"},
       "option '--hold' needs a number of seconds from 0 to 3600, not '-1'"},
      {{"--hold=1", "--hold=2"}, "option '--hold' given twice"},
      {{"--present=yes"}, "option '--present' takes no value"},
      {{"--headless", "--loop"},
       "option '--loop' is for the window, not with '--headless'"},
      {{"--watch", "--headless"},
       "option '--watch' is for the window, not with '--headless'"},
  };
  for (const auto& c : bad) {
    auto r = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.error;
    EXPECT_EQ(std::get<std::string>(r), c.error);
  }
}

}  // namespace
}  // namespace app
