#include "interpreter/wexapro.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "interpreter/diagnostic.h"
#include "interpreter/failure.h"
#include "interpreter/interpreter.h"
#include "interpreter/open_script.h"
#include "platform/colours.h"
#include "platform/exit_status.h"
#include "script/item_reader.h"
#include "script/lines.h"
#include "script/records.h"
#include "script/script_error.h"
#include "text/ascii.h"
#include "widgets/widgets.h"
#include "interpreter/utf8_source.h"

namespace interpreter {
namespace {

namespace colours = platform::colours;

// The help and loading screens: 80 columns, a title bar on row 1 in white
// on red, text below it in yellow (headings) and white on black.
constexpr int kColumns = 80;
constexpr int kTitleRow = 1;
constexpr int kUsageRow = 3;        // help: the first heading
constexpr int kHelpPromptRow = 23;  // help: "Press any key to continue"
constexpr int kBytesRow = 3;        // loading: the script's size
// The loading pause in clock ticks (18.2 a second).
constexpr uint64_t kLoadingPauseTicks = 18;

void TitleBar(platform::Display& d, const std::string& title) {
  d.SetColor(colours::kWhite, colours::kRed);
  d.Print(std::string(kColumns, ' '), true);
  CenterText(d, kTitleRow, title);
}

// Repeats the key read until it returns a key, which is consumed.
void WaitForKey(platform::Machine& machine) {
  machine.WaitBegins(platform::WaitKind::kKey);
  while (machine.KeyRead().empty()) {
  }
}

void ShowHelp(platform::Machine& machine) {
  platform::Display& d = machine.display();
  TitleBar(d, "WexaBASIC Help");
  d.SetColor(colours::kYellow, colours::kBlack);
  d.Locate(kUsageRow, 1);
  d.Print("Usage:", true);
  d.SetColor(colours::kWhite, colours::kBlack);
  d.Print("WEXAPRO [filename.wex]", true);
  d.SetColor(colours::kYellow, colours::kBlack);
  d.Print("", true);
  d.Print("Command Line Options:", true);
  d.SetColor(colours::kWhite, colours::kBlack);
  d.Print("/?              Shows this help screen", true);
  d.Locate(kHelpPromptRow, 1);
  d.Print("Press any key to continue", true);
  WaitForKey(machine);
}

// About one second: 18 clock ticks. A key ends it at once and stays in the
// keyboard buffer. No WaitBegins: the loading screen is no slide of the show.
void LoadingPause(platform::Machine& machine) {
  uint64_t start = machine.Ticks();
  while (!machine.KeyAvailable()) {
    if (machine.Ticks() - start >= kLoadingPauseTicks) return;
  }
}

// `text` in lines of at most `width` characters, broken at blanks (a
// longer word is cut).
std::vector<std::string> Wrap(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The report's widest line of text, in characters, for a screen of
// `columns`.
size_t ReportWidth(int columns) { return size_t(std::min(columns - 6, 60)); }

// Code page 437 frame characters.
constexpr char kTopLeft = char(201), kTopRight = char(187), kBottomLeft = char(200),
               kBottomRight = char(188), kAcross = char(205), kDown = char(186);

// Text mode: a double-framed box of characters, white on red, the title in
// yellow, in the middle of the screen.
void TextReport(platform::Display& d, const std::string& title,
                const std::vector<std::string>& lines) {
  const platform::ModeInfo& m = d.mode();
  const int inner = int(ReportWidth(m.columns)) + 2;
  const int height = int(lines.size()) + 3;
  const int left = (m.columns - inner - 2) / 2 + 1;
  const int top = std::max(1, (m.rows - height) / 2 + 1);
  auto row = [&](int r, char edge, const std::string& text, char end) {
    if (r > m.rows) return;
    d.Locate(r, left);
    d.Print(std::string(1, edge), false);
    d.Print(text, false);
    d.Print(std::string(1, end), false);
  };
  auto padded = [&](const std::string& text) {
    return " " + text + std::string(size_t(inner - 1) - text.size(), ' ');
  };
  d.SetColor(colours::kWhite, colours::kRed);
  row(top, kTopLeft, std::string(size_t(inner), kAcross), kTopRight);
  row(top + 1, kDown, std::string(size_t(inner), ' '), kDown);
  d.SetColor(colours::kYellow, colours::kRed);
  d.Locate(top + 1, left + 2);
  d.Print(title.substr(0, size_t(inner - 2)), false);
  d.SetColor(colours::kWhite, colours::kRed);
  for (size_t i = 0; i < lines.size(); ++i)
    row(top + 2 + int(i), kDown, padded(lines[i]), kDown);
  row(top + height - 1, kBottomLeft, std::string(size_t(inner), kAcross),
      kBottomRight);
}

// Graphics modes: a framed window in the middle of the screen, the title in
// its bar. With 16 colours or more it is red with white text and uses no
// colour 0 (the one colour a script can change); with fewer, palette
// register 0 goes back to black and the window is black with text in the
// mode's last colour.
void GraphicsReport(platform::Display& d, const std::string& title,
                    const std::vector<std::string>& lines) {
  const platform::ModeInfo& m = d.mode();
  const bool rich = m.colours >= 16;
  int32_t fill = colours::kRed, caption = colours::kWhite;
  int32_t text = colours::kWhite;
  if (!rich) {
    try {
      if (m.background == platform::Background::kCgaPalette)
        d.SetColor(colours::kBlack, std::nullopt);
      else if (m.background != platform::Background::kNone)
        d.SetColor(std::nullopt, colours::kBlack);
    } catch (const platform::IllegalFunctionCall&) {
    }
    fill = colours::kBlack;
    caption = colours::kBlack;
    text = m.colours - 1;
  }
  constexpr int32_t kBar = 16, kMargin = 8, kLineStep = 10;
  const int32_t width = int32_t(ReportWidth(m.columns)) * 8 + 2 * kMargin;
  const int32_t height = kBar + kMargin + int32_t(lines.size()) * kLineStep +
                         kMargin - 2;
  const int32_t x1 = (m.width - width) / 2, y1 = std::max(0, (m.height - height) / 2);
  widgets::DrawWindow(d, fill, x1, y1, x1 + width - 1, y1 + height - 1, title,
                      caption, 0, 0, 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    int32_t x = x1 + kMargin - 1;
    const bool prompt = i + 1 == lines.size();
    widgets::DrawBigText(d, lines[i], x,
                         y1 + kBar + kMargin + int32_t(i) * kLineStep,
                         prompt && rich ? colours::kYellow : text, 0, 0);
  }
}

// A failure while the script plays: on `err` in the form --check uses
// (path:line:column: error: ...), on the screen in force as a framed
// report, readable whatever colours the script set; then a key ends the run.
int ReportFailure(platform::Machine& machine, const std::string& path,
                  const script::ScriptError& error, bool utf8,
                  std::ostream& err) {
  std::string what(script::ErrorName(error.kind));
  err << FormatDiagnostic(path, {error.line, error.column, true,
                                 what + ": " + error.detail, utf8})
      << std::endl;
  platform::Display& d = machine.display();
  const size_t width = ReportWidth(d.mode().columns);
  std::vector<std::string> lines =
      Wrap(path + ", line " + std::to_string(error.line) + ", column " +
               std::to_string(error.column) + ":",
           width);
  for (std::string& line : Wrap(ScreenText(error.detail), width))
    lines.push_back(line);
  lines.emplace_back();
  lines.emplace_back("Press any key");
  if (d.mode().text)
    TextReport(d, what, lines);
  else
    GraphicsReport(d, what, lines);
  try {
    WaitForKey(machine);
  } catch (const platform::WindowClosed&) {
    // closing the window after the report still ends a failed run
  }
  return platform::kExitFailure;
}

// Whether the script's line ends, as far as its first 64 KB show, are all
// an LF alone.
bool LfOnly(const std::string& path) {
  std::string head(64 * 1024, '\0');
  size_t got = 0;
  try {
    if (auto file = FileSource::Open(path)) {
      // Read may return less than asked; the head is what fits.
      while (got < head.size()) {
        size_t n = file->Read(head.data() + got, head.size() - got);
        if (n == 0) break;
        got += n;
      }
    }
  } catch (const std::system_error&) {
    // A read fault is the player's to report when it reads the script.
  }
  head.resize(got);
  head = std::string(script::ScriptBytes(head));
  return LoneLineFeeds(head) > 0 && head.find("\r\n") == std::string::npos;
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string tail;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += args[i];
  }
  return tail;
}

int RunWexapro(platform::Machine& machine, const std::string& command_tail,
               std::ostream& err, bool utf8, bool repeat,
               const std::function<void(double)>& script_read,
               const std::function<void(int64_t)>& at_item,
               const std::function<void()>& show_begins) {
  platform::Display& d = machine.display();
  d.Cls();
  std::string tail = NormalizeTail(command_tail);
  if (tail.empty() || tail == "/?") {
    ShowHelp(machine);
    return platform::kExitSuccess;
  }

  std::string name = ScriptName(tail);
  std::string shown = text::AsciiLower(name);
  // Cut to the row, so a long name cannot push the start off the screen.
  TitleBar(d, ("WexaBASIC -- Loading:  " + shown).substr(0, kColumns));
  d.Print("", true);
  d.Print("", true);

  std::optional<std::string> path = FindScriptFile(name);
  std::unique_ptr<FileSource> file = path ? FileSource::Open(*path) : nullptr;
  if (!file) {
    std::string message =
        "Error while loading " + shown + ".  " +
        (FindScriptFolder(name) ? "It is a folder, not a script."
                                : "File could not be found.");
    d.SetColor(colours::kYellow, colours::kBlack);
    d.Print(message, true);
    err << "wexapro: " << Printable(message) << std::endl;
    return platform::kExitFailure;
  }
  if (LfOnly(*path))
    err << FormatDiagnostic(*path, {0, 0, false, LfOnlyMessage()}) << std::endl;

  d.SetColor(colours::kWhite, colours::kBlack);
  d.Locate(kBytesRow, 1);
  d.Print("Bytes       :  ", false);
  d.Print(script::FormatNumber(file->size()), true);
  // A repeat has no pause: no turn comes before the script's own screen,
  // so the loading screen is never shown.
  if (!repeat) LoadingPause(machine);
  if (show_begins) show_begins();

  StartScreen(d);

  Utf8Source source(*file, utf8);
  script::ItemReader reader(source);
  Interpreter interpreter(machine, reader);
  std::string item;
  const int64_t size = file->size();
  int64_t permille_told = -1;
  try {
    // Blanks after the last line end are no command: the script ends there.
    while (!reader.OnlyBlanksLeft()) {
      machine.Yield();
      if (script_read && size > 0) {
        int64_t permille = std::min<int64_t>(reader.offset() * 1000 / size, 1000);
        if (permille != permille_told) {
          permille_told = permille;
          script_read(double(permille) / 1000.0);
        }
      }
      if (at_item) at_item(reader.offset());
      if (reader.SkipComment()) continue;  // RunLine would do nothing
      reader.ReadString(item);
      interpreter.RunLine(item);
    }
  } catch (const script::ScriptFailure& failure) {
    return ReportFailure(machine, *path, failure.error(), source.utf8(), err);
  } catch (const std::system_error& e) {
    err << FormatDiagnostic(*path, {reader.line(), 1, true,
                                    "cannot read the script: " +
                                        e.code().message()})
        << std::endl;
    return platform::kExitFailure;
  }

  d.Print("", true);
  machine.WaitBegins(platform::WaitKind::kKey);  // the last screen is a wait too
  WaitForKey(machine);
  return platform::kExitSuccess;
}

}  // namespace interpreter
