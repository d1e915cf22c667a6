#include "web/shown_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

// The wrapped functions by their link names (--wrap=NAME turns the calls of
// NAME into calls of __wrap_NAME, and __real_NAME into NAME; web/CMakeLists
// reads the names from here). A changed signature leaves __real_NAME
// undefined: the link fails.
#define WEXA_PRINT _ZN8platform7Display5PrintENSt3__217basic_string_viewIcNS1_11char_traitsIcEEEEb
#define WEXA_CLS _ZN8platform7Display3ClsEv
#define WEXA_LOCATE _ZN8platform7Display6LocateEii
#define WEXA_SET_MODE _ZN8platform7Display7SetModeEiNSt3__28optionalIiEES3_
#define WEXA_WINDOW \
  _ZN7widgets10DrawWindowERN8platform7DisplayEiiiiiRKNSt3__212basic_stringIcNS3_11char_traitsIcEENS3_9allocatorIcEEEEiiii
#define WEXA_BUTTON \
  _ZN7widgets10DrawButtonERN8platform7DisplayEiiiRKNSt3__212basic_stringIcNS3_11char_traitsIcEENS3_9allocatorIcEEEEi
#define WEXA_BIG_TEXT \
  _ZN7widgets11DrawBigTextERN8platform7DisplayERKNSt3__212basic_stringIcNS3_11char_traitsIcEENS3_9allocatorIcEEEERiiiii
#define WEXA_STR(x) #x
#define WEXA_NAME(prefix, x) WEXA_STR(prefix) WEXA_STR(x)
#define WEXA_LINK(prefix, x) __asm__(WEXA_NAME(prefix, x))

using platform::Display;

// Each function's real one and its wrap, of the same parameters; member
// functions as the link sees them, `this` first.
#define WEXA_WRAP(real, wrap, name, ...)                  \
  void real(__VA_ARGS__) WEXA_LINK(__real_, name);        \
  void wrap(__VA_ARGS__) WEXA_LINK(__wrap_, name);

extern "C" {
WEXA_WRAP(RealPrint, WrapPrint, WEXA_PRINT, Display*, std::string_view, bool)
WEXA_WRAP(RealCls, WrapCls, WEXA_CLS, Display*)
WEXA_WRAP(RealLocate, WrapLocate, WEXA_LOCATE, Display*, int, int)
WEXA_WRAP(RealSetMode, WrapSetMode, WEXA_SET_MODE, Display*, int,
          std::optional<int>, std::optional<int>)
WEXA_WRAP(RealWindow, WrapWindow, WEXA_WINDOW, Display&, int32_t, int32_t,
          int32_t, int32_t, int32_t, const std::string&, int32_t, int32_t,
          int32_t, int32_t)
WEXA_WRAP(RealButton, WrapButton, WEXA_BUTTON, Display&, int32_t, int32_t,
          int32_t, const std::string&, int32_t)
WEXA_WRAP(RealBigText, WrapBigText, WEXA_BIG_TEXT, Display&,
          const std::string&, int32_t&, int32_t, int32_t, int32_t, int32_t)
}

namespace {

constexpr size_t kKept = 4096;
std::string shown;
// Inside a window or a button, whose caption is its big text.
bool in_widget = false;

void Add(std::string_view text) {
  shown.append(text);
  if (shown.size() > 2 * kKept) shown.erase(0, shown.size() - kKept);
}

void EndLine() {
  if (!shown.empty() && shown.back() != '\n') Add("\n");
}

void AddLine(std::string_view text) {
  EndLine();
  Add(text);
  Add("\n");
}

// The caption of a widget, once.
class Widget {
 public:
  explicit Widget(const std::string& caption) {
    AddLine(caption);
    in_widget = true;
  }
  ~Widget() { in_widget = false; }
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;
};

}  // namespace

void WrapPrint(Display* d, std::string_view text, bool line_end) {
  Add(text);
  if (line_end) Add("\n");
  RealPrint(d, text, line_end);
}

void WrapCls(Display* d) {
  shown.clear();
  RealCls(d);
}

// A new mode starts with a clear screen.
void WrapSetMode(Display* d, int mode, std::optional<int> active,
                 std::optional<int> visible) {
  shown.clear();
  RealSetMode(d, mode, active, visible);
}

// Text elsewhere on the screen is another line.
void WrapLocate(Display* d, int row, int column) {
  EndLine();
  RealLocate(d, row, column);
}

void WrapWindow(Display& d, int32_t fill, int32_t x1, int32_t y1, int32_t x2,
                int32_t y2, const std::string& caption, int32_t color,
                int32_t reserved, int32_t shadow, int32_t style) {
  Widget widget(caption);
  RealWindow(d, fill, x1, y1, x2, y2, caption, color, reserved, shadow, style);
}

void WrapButton(Display& d, int32_t x, int32_t y, int32_t pressed,
                const std::string& caption, int32_t outline) {
  Widget widget(caption);
  RealButton(d, x, y, pressed, caption, outline);
}

void WrapBigText(Display& d, const std::string& text, int32_t& x, int32_t y,
                 int32_t color, int32_t reserved, int32_t shadow) {
  if (!in_widget) AddLine(text);
  RealBigText(d, text, x, y, color, reserved, shadow);
}

namespace web {

std::string TakeShownText() {
  std::string_view text(shown);
  if (text.size() > kKept) text.remove_prefix(text.size() - kKept);
  // Each code as the character it shows (0 blank); a line end is the
  // take's own, not code 10's picture.
  std::string utf8;
  for (char c : text) {
    if (c == '\n')
      utf8 += '\n';
    else if (c == 0)
      utf8 += ' ';
    else
      text::AppendUtf8(text::Cp437ToUnicode(uint8_t(c)), utf8);
  }
  shown.clear();
  return utf8;
}

}  // namespace web
