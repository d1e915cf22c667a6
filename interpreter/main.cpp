// wexapro: plays a WexaBASIC script in a window or headless.
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>

#include "app/lifetime.h"
#include "app/options.h"
#include "interpreter/check.h"
#include "interpreter/open_script.h"
#include "interpreter/wexapro.h"
#include "platform/machine.h"

namespace {

// Writes to standard output. The option list in the middle comes from app::OptionsHelp, so an
// option described there needs no second text here; the sentences around it are kept by hand and
// have to follow what main and RunWexapro do.
void PrintUsage() {
  std::cout
      << "Usage: wexapro [options] [--] [filename[.wex]]\n"
         "       wexapro --check [--fix] [--utf8] [--] FILE...\n"
         "\n"
         "Plays a WexaBASIC presentation script: shows a loading screen with\n"
         "the script's size, switches to the 640x350 graphics screen and runs\n"
         "the script's commands, then waits for a key. \".wex\" is added when\n"
         "the file name (after the last \"/\") contains no \".\"; the name is\n"
         "matched without regard to case. Without a name, or with /?, it\n"
         "shows its help screen. A failure is reported on stderr as\n"
         "path:line:column: error: ..., and on the screen.\n"
         "\n"
         "Options:\n"
      << app::OptionsHelp(app::Program::kPlayer)
      << "\n"
         "Hotkeys in the window:\n"
         "  Alt+Enter   toggle fullscreen\n"
         "  Ctrl+F5     save a screenshot (PNG) in the current directory\n"
         "\n"
         "A slide is the screen shown when a wait begins (each SLEEP, the\n"
         "last screen's key wait). With --present, going back plays the\n"
         "script again silently up to that slide; keys other than the\n"
         "presenter's reach the script only while it waits for a key (keys\n"
         "typed during a SLEEP are dropped). --loop and --watch play again\n"
         "without the loading screen and its pause.\n"
         "\n"
         "A recording (--record, --slides) starts with the show (the loading\n"
         "screen and its pause are left out, unless --record-loading) and ends\n"
         "when the run does; headless, a run whose last wait gets no input\n"
         "ends when that wait begins. With --slide-seconds S every longer wait\n"
         "lasts S in the recording.\n"
         "Example: wexapro --headless --record tour.gif examples/tour.wex\n"
         "\n"
         "Exit status: 0 when the script has played (or after the help\n"
         "screen, or when the window is closed), 1 when it cannot be opened\n"
         "or fails or its recording cannot be written, 2 for a bad command\n"
         "line, 3 when the program does not take an event of --events in\n"
         "time, 130 after SIGINT (Ctrl+C), 143 after SIGTERM. With --check:\n"
         "0 when no script has an error, 1 when one has.\n";
}

}  // namespace

static int UsageError(const std::string& message) {
  return app::UsageError(app::Program::kPlayer, message);
}

// Sorts the command line into three outcomes: an exit status at once, a check of files, or a run
// on a host. Tests that refuse a combination of options come before any script is looked up.
int main(int argc, char** argv) {
  auto started = app::StartProgram(argc, argv, app::Program::kPlayer,
                                   [] { PrintUsage(); });
  // An int here means there is nothing left to run, and it is the exit status; otherwise the
  // variant holds the command line, so the std::get below cannot throw.
  if (const int* status = std::get_if<int>(&started)) return *status;
  const auto& line = std::get<app::CommandLine>(started);
  const app::HostOptions& options = line.host;
  const bool check = line.check, fix = line.fix, utf8 = line.utf8;
  // Once past this test, fix implies check, so the playing path below need not look at it.
  if (fix && !check) return UsageError("option '--fix' needs '--check'");
  if (check) {
    if (!options.events_file.empty() || !options.screenshot.empty())
      return UsageError(
          "'--check' plays nothing: no '--events' or '--screenshot'");
    if (!options.record.empty() || !options.slides.empty())
      return UsageError("'--check' plays nothing: no '--record' or '--slides'");
    if (options.args.empty())
      return UsageError("'--check' needs at least one FILE");
    // A check ends here: it takes the arguments as separate files, while playing joins them into
    // one name.
    return interpreter::RunCheck(options.args, fix, utf8, std::cout);
  }

  // The arguments become one name with single blanks between them: "my" and "show" give "my show",
  // then "MY SHOW", then "MY SHOW.wex".
  const std::string tail = interpreter::JoinArguments(options.args);
  const std::string normal = interpreter::NormalizeTail(tail);
  const std::string script = interpreter::ScriptName(normal);
  // The same test RunWexapro makes on the tail; the two must agree, or the options refused below
  // would not match the runs that show the help screen.
  const bool help_screen = normal.empty() || normal == "/?";
  for (auto [asked, option] : {std::pair{options.present, "--present"},
                               {options.loop, "--loop"},
                               {options.watch, "--watch"}})
    if (asked && help_screen)
      return UsageError(std::string("option '") + option + "' needs a script");
  // The file the script name stands for; one not there yet goes by its
  // name as given. The window title names it; --watch watches it.
  std::string file, watched;
  // For the help screen both names stay empty, and so does the title's file name.
  if (!help_screen) {
    auto found = interpreter::FindScriptFile(script);
    // A tail of blanks alone gives npos, and substr would throw for a start beyond the end;
    // std::min turns that into an empty name.
    std::string given =
        tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
    // The fallback keeps the letters as typed: "tour" that is not found goes by "tour.wex", not
    // "TOUR.wex".
    file = found ? *found : interpreter::ScriptName(given);
    if (options.watch) watched = file;
  }
  const std::string title_file =
      std::filesystem::path(file).filename().string();

  // The lambda holds references to locals of main, which is sound because they outlive this call.
  // RunWexapro gets the tail and looks the script up itself, so `file` serves only the title and
  // the watch.
  return app::RunOnHost(
      options, "wexapro", "WexaBASIC",
      [&](platform::Machine& machine, const app::Run& run) {
        // The empty braces stand for at_item, which RunWexapro tests before calling.
        return interpreter::RunWexapro(machine, tail, *run.err, utf8,
                                       run.repeat, run.script_read, {},
                                       run.show_begins);
      },
      watched, title_file, /*loading_screen=*/true);
}
