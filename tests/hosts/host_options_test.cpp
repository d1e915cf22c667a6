/*
 * Turns command lines into host options or an error string, then checks which host those options
 * produce. The table test flattens each parse result to one line of text, so a single string
 * comparison covers the options it prints and the arguments left for the program. The later tests
 * bypass the parser: they fill HostOptions by hand, call MakeHost, and look either at the host
 * attached to the machine's port or at the HostFailure thrown.
 */
#include "platform/hosts/host_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/hosts/headless_host.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/program_lifetime.h"

namespace platform::hosts {
namespace {

// Builds an argv as main would receive it, with a program name in slot 0. The name goes in before
// any pointer is taken, because inserting moves the strings. The array has no closing null
// pointer, so the count passed along is what bounds it.
std::variant<HostOptions, std::string> Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  // By reference, since argv must point into the strings of args, which live until the parser
  // returns; a copy would die at the end of each turn.
  for (auto& a : args) argv.push_back(a.data());
  return ParseHostOptions(int(argv.size()), argv.data());
}

// Prints only what differs from the defaults, in a fixed order whatever the order on the command
// line. An option without a line here, such as present or loop, does not show in the result, so a
// new one needs its own line before the table can check it.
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
  // Tests whether a value is there, not whether it is nonzero: --hold=0 prints hold=0.000000,
  // while no --hold prints nothing. The six decimals come from std::to_string.
  if (o.hold) out += "hold=" + std::to_string(*o.hold) + " ";
  if (o.scaling == imaging::Scaling::kNearest) out += "nearest ";
  if (o.scaling == imaging::Scaling::kInteger) out += "integer ";
  if (o.screenshot_sharp) out += "shot-sharp ";
  // The brackets are printed even when empty, so "[]" means no arguments, and the bar keeps two
  // arguments apart from one that contains a space.
  out += "[";
  for (size_t i = 0; i < o.args.size(); ++i) out += (i ? "|" : "") + o.args[i];
  return out + "]";
}

// Options end at the first word that is not one, or at "--", which is itself removed:
// {"--no-mouse", "demo", "--headless"} sets only no-mouse and leaves both later words to the
// program. "-x" and "/?" count as program arguments, but an unknown word with two dashes is an
// error. Help lifts the rule that --events needs --headless, as the cases "--help --events e" and
// "--events e.txt demo" show.
TEST(HostOptionsTest, OptionsComeBeforeTheProgramsArguments) {
  struct { std::vector<std::string> args; const char* result; } cases[] = {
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
       "error: option '--record' needs a .gif, .webm or .mp4 file, not 'v.avi'"},
      {{"--record", ".gif"},
       "error: option '--record' needs a .gif, .webm or .mp4 file, not '.gif'"},
      {{"--record", "a.gif", "--record", "b.gif"},
       "error: option '--record' given twice"},
      {{"--slides"}, "error: option '--slides' needs a directory or a .pdf file"},
      {{"--hold", "2", "--hold", "3"}, "error: option '--hold' given twice"},
      {{"--hold", "1e3"},
       "error: option '--hold' needs a number of seconds from 0 to 3600, not '1e3'"},
      {{"--hold", "3601"},
       "error: option '--hold' needs a number of seconds from 0 to 3600, not '3601'"},
      {{"--hold", "nan"},
       "error: option '--hold' needs a number of seconds from 0 to 3600, not 'nan'"},
      {{"--scaling", "nearest", "--screenshot-scale=sharp", "d"},
       "nearest shot-sharp [d]"},
      {{"--scaling=integer", "--screenshot-scale", "native"}, "integer []"},
      {{"--scaling=sharp"}, "[]"},
      {{"--scaling", "smooth"},
       "error: option '--scaling' takes sharp, nearest or integer, not "
       "'smooth'"},
      {{"--screenshot-scale"}, "error: option '--screenshot-scale' needs a value"},
      {{"--screenshot-scale", "x2"},
       "error: option '--screenshot-scale' takes native or sharp, not 'x2'"},
      {{"--scaling", "nearest", "--scaling", "sharp"},
       "error: option '--scaling' given twice"},
      {{"--events", "e.txt", "demo"},
       "error: option '--events' needs '--headless' (scripted input is for "
       "runs without a window)"},
  };
  for (auto& c : cases) {
    // The command line goes into the failure message, as the table's rows have no names.
    std::string joined;
    for (auto& a : c.args) joined += a + " ";
    EXPECT_EQ(Describe(Parse(c.args)), c.result) << joined;
  }
}

// The entry "--  " ends in two spaces so that it matches the line for the bare "--"; without them
// every other option's name would satisfy it.
TEST(HostOptionsTest, HelpListsEveryOption) {
  std::string help = HostOptionsHelp();
  for (const char* option :
       {"--headless", "--events FILE", "--screenshot FILE.png", "--no-mouse",
        "--help", "--  "})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  EXPECT_EQ(help.back(), '\n');
}

TEST(HostOptionsTest, HeadlessHostWithoutMouse) {
  HostOptions options;
  options.headless = true;
  options.no_mouse = true;
  Machine machine;
  // The result is kept in a local so the host lives through the checks. It is declared after the
  // machine and so is destroyed before it.
  auto host = MakeHost(options, machine, "t");
  EXPECT_EQ(platform::hosts::HostPort(machine).host(), host.get());
  EXPECT_NE(dynamic_cast<HeadlessHost*>(host.get()), nullptr);
  // All registers zero is the mouse driver's reset call, which reports an installed mouse by a
  // nonzero ax.
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
  machine.MouseInterrupt(ax, bx, cx, dx);
  EXPECT_EQ(ax, 0);  // no mouse
}

// The path is put straight into the options, so the failure can only come from MakeHost. The
// message must name the file, or the user could not tell what to correct.
TEST(HostOptionsTest, BadEventsFileFailsWhenTheHostIsMade) {
  HostOptions options;
  options.headless = true;
  options.events_file = "/nonexistent/e.txt";
  Machine machine;
  try {
    MakeHost(options, machine, "t");
    // Reached only if nothing was thrown. It returns from the test and is not itself a
    // HostFailure, so the handler below does not hide it.
    FAIL();
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.status(), 1);
    EXPECT_NE(std::string(f.what()).find("/nonexistent/e.txt"),
              std::string::npos);
  }
}

TEST(HostOptionsTest, NoDisplayAsksForHeadless) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");  // SDL's fallbacks show nothing
  // headless stays false, so a window is asked for. The variables cleared above stay cleared for
  // later tests in the same process.
  HostOptions options;
  Machine machine;
  try {
    MakeHost(options, machine, "t");
    FAIL() << "a window without a display";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.status(), 1);
    EXPECT_NE(std::string(f.what()).find("use --headless"), std::string::npos)
        << f.what();
  }
  // A failed MakeHost must leave the machine without a host, not with a pointer to one that was
  // never finished.
  EXPECT_EQ(platform::hosts::HostPort(machine).host(), nullptr);
}

}  // namespace
}  // namespace platform::hosts
