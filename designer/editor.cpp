#include "designer/editor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <ostream>

#include "designer/editor_keys.h"
#include "designer/objects.h"
#include "designer/wexavis.h"
#include "interpreter/check.h"
#include "interpreter/diagnostic.h"
#include "platform/colours.h"
#include "script/item_reader.h"
#include "text/ascii.h"
#include "text/code_page_437.h"
#include "text/utf8.h"
#include "widgets/objects.h"
#include "widgets/widgets.h"

namespace designer {
namespace {

namespace colours = platform::colours;

// The editor's panel: the designer's, across the bottom of the screen, on
// top of the design; its letters from column 6.
constexpr int32_t kPanelRight = 638;
constexpr size_t kPanelColumns = size_t(kPanelRight - 2 - 6) / 8;

// A corner's handle: a square kHandle pixels out from the corner, taken
// by a press up to kHandleReach pixels from it.
constexpr int32_t kHandle = 2;
constexpr int kHandleReach = 3;
// Nudges and the copy's offset, in pixels.
constexpr int kNudge = 1, kBigNudge = 8, kCopyOffset = 8;

// The design mode's screen, and a pixel no object sets.
constexpr int kScreenWidth = 640, kScreenHeight = 350;
constexpr uint8_t kNoPixel = 0xFF;

constexpr int16_t kOutline = 1;    // DrawButton draws its outline for 1 only
constexpr int16_t kNoOutline = 7;  // what the designer writes
constexpr int16_t kLastColour = 15;

int16_t Clamp16(int64_t v) {
  return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// The colour after (or before) `c`, round the 16.
int16_t NextColour(int16_t c, int step) {
  if (c < 0 || c > kLastColour) return step > 0 ? 0 : kLastColour;
  return int16_t((c + step + kLastColour + 1) % (kLastColour + 1));
}
// The title styles 0 (band), 1 (white line), 2 (the bar alone), round.
int16_t NextStyle(int16_t s, int step) {
  const int16_t shown = s == 0 || s == 1 ? s : 2;
  return int16_t((shown + step + 3) % 3);
}

// The grid's dot nearest to `v` on an axis whose dots are kGridStep apart
// from `first` (a half step rounds up).
int NearestDot(int v, int first) {
  const int from = v - first;
  const int down = from >= 0 ? from / kGridStep : -((-from + kGridStep - 1) / kGridStep);
  const int base = first + down * kGridStep;
  return v - base < kGridStep - (v - base) ? base : base + kGridStep;
}

// `object` moved by (dx, dy), as far as its numbers go.
Object Moved(const Object& object, int64_t dx, int64_t dy) {
  Object moved = object;
  if (auto* w = std::get_if<script::Window>(&moved)) {
    dx = std::clamp<int64_t>(dx, INT16_MIN - std::min(w->x1, w->x2),
                             INT16_MAX - std::max(w->x1, w->x2));
    dy = std::clamp<int64_t>(dy, INT16_MIN - std::min(w->y1, w->y2),
                             INT16_MAX - std::max(w->y1, w->y2));
    w->x1 = int16_t(w->x1 + dx);
    w->x2 = int16_t(w->x2 + dx);
    w->y1 = int16_t(w->y1 + dy);
    w->y2 = int16_t(w->y2 + dy);
  } else {
    auto& b = std::get<script::Button>(moved);
    b.x = Clamp16(b.x + dx);
    b.y = Clamp16(b.y + dy);
  }
  return moved;
}

// The point an object is placed and moved by: a window's first corner, a
// button's top left.
std::array<int, 2> Anchor(const Object& object) {
  if (const auto* w = std::get_if<script::Window>(&object)) return {w->x1, w->y1};
  const auto& b = std::get<script::Button>(object);
  return {b.x, b.y};
}

widgets::Extent ExtentOf(const Object& object) {
  return std::visit([](const auto& o) { return widgets::ExtentOf(o); }, object);
}

// The corners the handles sit on: a window's (x1, y1), (x2, y1), (x1, y2),
// (x2, y2); a button's, in the same order.
std::array<std::array<int64_t, 2>, 4> Corners(const Object& object) {
  if (const auto* w = std::get_if<script::Window>(&object))
    return {{{w->x1, w->y1}, {w->x2, w->y1}, {w->x1, w->y2}, {w->x2, w->y2}}};
  const widgets::Extent e = ExtentOf(object);
  return {{{e.left, e.top}, {e.right, e.top}, {e.left, e.bottom}, {e.right, e.bottom}}};
}

// The window's corner handle under (x, y): 0-3 as Corners, the last
// corner first (a window of one point grows from it); -1 for none.
int CornerAt(const script::Window& w, int x, int y) {
  const auto corners = Corners(w);
  for (int c = 3; c >= 0; --c) {
    const auto& [cx, cy] = corners[size_t(c)];
    if (std::abs(x - cx) <= kHandleReach && std::abs(y - cy) <= kHandleReach)
      return c;
  }
  return -1;
}

// Code page 437 text as UTF-8, for the window's title.
std::string TitleText(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const uint8_t b = uint8_t(c);
    if (b >= 32 && b < 127)
      out.push_back(c);
    else
      text::AppendUtf8(text::Cp437ToUnicode(b), out);
  }
  return out;
}

// Each tool's name on the panel and in the title.
struct ToolNames {
  const char* panel;
  const char* title;
};
ToolNames NamesOf(Tool tool) {
  switch (tool) {
    case Tool::kSelect: return {"SELECT", "select tool"};
    case Tool::kWindow: return {"WINDOW", "window tool"};
    case Tool::kButton: return {"BUTTON", "button tool"};
  }
  return {"", ""};
}

// Kind, the frame's top left, its size and the caption.
struct Summary {
  const char* kind;
  int64_t x, y, width, height;
  const std::string* caption;
};
Summary SummaryOf(const Object& object) {
  if (const auto* w = std::get_if<script::Window>(&object))
    return {"window", std::min(w->x1, w->x2), std::min(w->y1, w->y2),
            std::abs(int64_t(w->x2) - w->x1) + 1,
            std::abs(int64_t(w->y2) - w->y1) + 1, &w->caption};
  const auto& b = std::get<script::Button>(object);
  const widgets::Extent e = widgets::ExtentOf(b);
  return {"button", e.left, e.top, e.right - e.left + 1, e.bottom - e.top + 1,
          &b.caption};
}

}  // namespace

void Editor::StartUp() {
  mouse_found_ = StartDisplayAndMouse(machine_, mouse);
  Redraw();
  mouse.MouseShow();
  UpdateTitle();
}

void Editor::MainLoop() {
  for (;;) {
    const std::string key = machine_.KeyRead();
    const uint8_t flags = machine_.KeyFlags();
    mouse.MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
    if (MouseLeft == -1) Press();
    if (!key.empty()) {
      if (key == keys::kEsc) return;
      HandleKey(key, flags);
    }
    if (PanelText() != panel_) DrawPanel();
    UpdateTitle();
  }
}

void Editor::HandleKey(const std::string& key, uint8_t flags) {
  const bool shift = keys::Shifted(flags);
  if (key == keys::kF2 || key == keys::kF3 || key == keys::kF4) {
    tool_ = key == keys::kF2 ? Tool::kWindow
            : key == keys::kF3 ? Tool::kButton : Tool::kSelect;
    return;
  }
  // A letter key, in lower case; upper case (Shift) turns a property back.
  const char letter = key.size() == 1 ? text::AsciiLower(key[0]) : '\0';
  const int turn = key.size() == 1 && key[0] != letter ? -1 : 1;
  if (letter == keys::kSnap) {
    snap_ = !snap_;
    return;
  }
  if (key == keys::kCtrlZ && !shift) {
    if (auto undo = history_.Undo()) Show(*undo);
    return;
  }
  if (key == keys::kCtrlY || (key == keys::kCtrlZ && shift)) {
    if (auto redo = history_.Redo()) Show(*redo);
    return;
  }
  const size_t n = design_.size();
  // Tab, or N where Tab moves the focus (a browser): the next object;
  // Shift+Tab or Shift+N the previous one.
  if ((key == keys::kTab || (letter == keys::kNext && turn > 0)) && n > 0)
    return Select(selection_ ? (*selection_ + 1) % n : 0);
  if ((key == keys::kShiftTab || (letter == keys::kNext && turn < 0)) && n > 0)
    return Select(selection_ ? (*selection_ + n - 1) % n : n - 1);
  if (!selection_) return;

  const size_t i = *selection_;
  const Object& now = design_.object(i);
  const int step = shift ? kBigNudge : kNudge;
  if (key == keys::kLeft) return Change(design_.Set(i, Moved(now, -step, 0)));
  if (key == keys::kRight) return Change(design_.Set(i, Moved(now, step, 0)));
  if (key == keys::kUp) return Change(design_.Set(i, Moved(now, 0, -step)));
  if (key == keys::kDown) return Change(design_.Set(i, Moved(now, 0, step)));
  if (key == keys::kDelete || key == keys::kBackspace)
    return Change(design_.Remove(i));
  if (key == keys::kEnter) return EditCaption(i);
  if (key == keys::kCtrlD) {
    const int offset = snap_ ? kGridStep : kCopyOffset;
    return Change(design_.Insert(Moved(now, offset, offset)));
  }
  if (key == keys::kPageUp || key == keys::kPageDown) {
    if (auto moved = key == keys::kPageUp ? design_.Later(i) : design_.Earlier(i))
      Change(*moved);
    return;
  }

  // The properties.
  Object changed = now;
  if (auto* b = std::get_if<script::Button>(&changed)) {
    if (letter == keys::kPressed) b->pressed = b->pressed == 0 ? 1 : 0;
    if (letter == keys::kOutline) b->outline = b->outline == kOutline ? kNoOutline : kOutline;
  } else {
    auto& w = std::get<script::Window>(changed);
    if (letter == keys::kFill) w.fill = NextColour(w.fill, turn);
    if (letter == keys::kCaptionColour) w.caption_color = NextColour(w.caption_color, turn);
    if (letter == keys::kShadow) w.caption_shadow = w.caption_shadow == 0 ? 1 : 0;
    if (letter == keys::kStyle) w.style = NextStyle(w.style, turn);
  }
  if (changed != now) Change(design_.Set(i, std::move(changed)));
}

void Editor::Press() {
  if (tool_ == Tool::kWindow) return PlaceWindow();
  if (tool_ == Tool::kButton) return PlaceButton();
  if (selection_) {
    if (const auto* w = std::get_if<script::Window>(&design_.object(*selection_))) {
      const int corner = CornerAt(*w, MouseX, MouseY);
      if (corner >= 0) return ResizeDrag(*selection_, corner);
    }
  }
  // The topmost object under the pointer: the last in file order.
  std::optional<size_t> hit;
  for (size_t i = design_.size(); i-- > 0;) {
    if (ExtentOf(design_.object(i)).Holds(MouseX, MouseY)) {
      hit = i;
      break;
    }
  }
  if (hit != selection_) Select(hit);
  if (hit) return MoveDrag(*hit);
  while (MouseLeft == -1) {
    mouse.MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
    UpdateTitle();
  }
}

std::optional<Object> Editor::Follow(std::optional<size_t> skip,
                                     const std::function<Object(int, int)>& at,
                                     bool at_press) {
  platform::Display& display = machine_.display();
  bool prepared = false;
  std::optional<Object> shown;
  auto frame = [&] {
    if (!prepared) {
      // The design without what is dragged, drawn where it is not seen,
      // with the panel as it is (the title follows the drag: a panel drawn
      // in every frame would make each a change from the object down to
      // the panel for the window to show).
      display.CopyPage(kDesignPage, kPromptPage);
      display.SetPages(kDesignPage, kPromptPage);
      DrawDesign(skip);
      DrawPanel();
      LayerAbove(skip);
      prepared = true;
    }
    shown = at(MouseX, MouseY);
    dragged_ = &*shown;
    display.CopyPage(kDesignPage, kPromptPage);
    display.SetPages(kPromptPage, kPromptPage);
    std::visit([&](const auto& o) { widgets::Draw(display, o); }, *shown);
    // The objects after it in the file over it, as they are in the design.
    const widgets::Extent e = ExtentOf(*shown);
    if (!above_.empty()) {
      const int64_t left = std::max<int64_t>(e.left, 0), top = std::max<int64_t>(e.top, 0);
      const int64_t right = std::min<int64_t>(e.right, kScreenWidth - 1);
      const int64_t bottom = std::min<int64_t>(e.bottom, kScreenHeight - 1);
      for (int64_t y = top; y <= bottom; ++y)
        for (int64_t x = left; x <= right; ++x)
          if (const uint8_t c = above_[size_t(y * kScreenWidth + x)]; c != kNoPixel)
            display.SetPixel(int32_t(x), int32_t(y), c);
    }
    DrawHandles(*shown);
    if (e.bottom >= kPanelTop - kHandle) PaintPanel(panel_);
  };
  if (at_press) frame();
  int last_x = MouseX, last_y = MouseY;
  while (MouseLeft == -1) {
    mouse.MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
    if (MouseX != last_x || MouseY != last_y) {
      last_x = MouseX;
      last_y = MouseY;
      frame();
    }
    UpdateTitle();
  }
  dragged_ = nullptr;
  above_.clear();
  return shown;
}

void Editor::LayerAbove(std::optional<size_t> skip) {
  above_.clear();
  const std::vector<Entry>& entries = design_.entries();
  if (!skip || *skip + 1 >= entries.size()) return;
  // Drawn over black and over white: where the two agree, an object set
  // the pixel.
  platform::Display over_black, over_white;
  over_black.SetMode(kDesignMode);
  over_white.SetMode(kDesignMode);
  over_white.FilledBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, colours::kWhite);
  for (size_t j = *skip + 1; j < entries.size(); ++j) {
    std::visit([&](const auto& o) {
      widgets::Draw(over_black, o);
      widgets::Draw(over_white, o);
    }, entries[j].object);
  }
  above_.assign(size_t(kScreenWidth) * kScreenHeight, kNoPixel);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (const uint8_t c = over_black.PixelAt(0, x, y); c == over_white.PixelAt(0, x, y))
        above_[size_t(y * kScreenWidth + x)] = c;
}

int Editor::SnapX(int x) const { return snap_ ? NearestDot(x, kGridLeft) : x; }
int Editor::SnapY(int y) const { return snap_ ? NearestDot(y, kGridTop) : y; }

void Editor::MoveDrag(size_t i) {
  const Object start = design_.object(i);
  const std::array<int, 2> anchor = Anchor(start);
  const int press_x = MouseX, press_y = MouseY;
  // The anchor follows the pointer (to the grid when snapping).
  auto at = [&](int x, int y) {
    return Moved(start, SnapX(anchor[0] + x - press_x) - anchor[0],
                 SnapY(anchor[1] + y - press_y) - anchor[1]);
  };
  const std::optional<Object> end = Follow(i, at, false);
  if (end && *end != start)
    Change(design_.Set(i, *end));
  else
    Redraw();
}

void Editor::ResizeDrag(size_t i, int corner) {
  const auto start = std::get<script::Window>(design_.object(i));
  const int press_x = MouseX, press_y = MouseY;
  // The corner follows the pointer, past the opposite one too.
  auto at = [&](int x, int y) {
    script::Window w = start;
    int16_t& cx = corner & 1 ? w.x2 : w.x1;
    int16_t& cy = corner & 2 ? w.y2 : w.y1;
    cx = Clamp16(SnapX(cx + x - press_x));
    cy = Clamp16(SnapY(cy + y - press_y));
    return Object(w);
  };
  const std::optional<Object> end = Follow(i, at, false);
  if (end && *end != Object(start))
    Change(design_.Set(i, *end));
  else
    Redraw();
}

void Editor::PlaceWindow() {
  platform::Display& display = machine_.display();
  const int x1 = SnapX(MouseX), y1 = SnapY(MouseY);
  auto at = [&](int x, int y) {
    return Object(PlacedWindow(Clamp16(x1), Clamp16(y1), Clamp16(SnapX(x)),
                               Clamp16(SnapY(y)), ""));
  };
  Follow(std::nullopt, at, true);
  const int x2 = SnapX(MouseX), y2 = SnapY(MouseY);
  mouse.MouseHide();
  AskCaption(machine_, FieldText, "Window Name: ", false);
  display.SetPages(kDesignPage, kDesignPage);
  mouse.MouseShow();
  Change(design_.Insert(PlacedWindow(Clamp16(x1), Clamp16(y1), Clamp16(x2),
                                     Clamp16(y2), FieldText)));
}

void Editor::PlaceButton() {
  platform::Display& display = machine_.display();
  auto at = [&](int x, int y) {
    return Object(PlacedButton(Clamp16(SnapX(x)), Clamp16(SnapY(y)), ""));
  };
  Follow(std::nullopt, at, true);
  // Where the release was seen.
  const int x = SnapX(MouseX), y = SnapY(MouseY);
  mouse.MouseHide();
  const bool placed = AskCaption(machine_, FieldText, "Button Text: ", true);
  display.SetPages(kDesignPage, kDesignPage);
  mouse.MouseShow();
  if (!placed) return Redraw();
  Change(design_.Insert(PlacedButton(Clamp16(x), Clamp16(y), FieldText)));
}

void Editor::EditCaption(size_t i) {
  platform::Display& display = machine_.display();
  const Object& now = design_.object(i);
  const bool window = std::holds_alternative<script::Window>(now);
  const std::string caption = *SummaryOf(now).caption;
  mouse.MouseHide();
  const bool edited = AskCaption(machine_, FieldText,
                                 window ? "Window Name: " : "Button Text: ",
                                 true, caption);
  display.SetPages(kDesignPage, kDesignPage);
  mouse.MouseShow();
  if (!edited || FieldText == caption) return Redraw();
  Object changed = now;
  std::visit([&](auto& o) { o.caption = FieldText; }, changed);
  Change(design_.Set(i, std::move(changed)));
}

void Editor::Change(const Edit& edit) {
  history_.Done(edit);
  Show(edit);
}

void Editor::Show(const Edit& edit) {
  design_.Apply(edit);
  selection_ = Design::Affected(edit);
  file_.Save(design_.Bytes());
  Redraw();
}

void Editor::Select(std::optional<size_t> i) {
  selection_ = i;
  Redraw();
}

void Editor::DrawDesign(std::optional<size_t> skip) {
  platform::Display& display = machine_.display();
  DrawSurface(display);
  const std::vector<Entry>& entries = design_.entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (skip && i == *skip) continue;
    std::visit([&](const auto& o) { widgets::Draw(display, o); }, entries[i].object);
  }
}

void Editor::Redraw() {
  machine_.display().SetPages(kDesignPage, kDesignPage);
  DrawDesign(std::nullopt);
  if (selection_) DrawHandles(design_.object(*selection_));
  DrawPanel();
}

void Editor::DrawHandles(const Object& object) {
  platform::Display& display = machine_.display();
  const bool window = std::holds_alternative<script::Window>(object);
  for (const auto& [x, y] : Corners(object)) {
    if (x < INT32_MIN + kHandle || x > INT32_MAX - kHandle) continue;
    const int32_t cx = int32_t(x), cy = int32_t(y);
    // A window's handles are filled (they resize it); a button's hollow.
    if (window)
      display.FilledBox(cx - kHandle, cy - kHandle, cx + kHandle, cy + kHandle,
                        colours::kWhite);
    display.Box(cx - kHandle, cy - kHandle, cx + kHandle, cy + kHandle,
                colours::kBlack);
  }
}

const Object* Editor::Shown() const {
  if (dragged_) return dragged_;
  return selection_ ? &design_.object(*selection_) : nullptr;
}

std::string Editor::PanelText() const {
  std::string left = NamesOf(tool_).panel;
  if (snap_) left += " SNAP";
  if (const Object* o = Shown()) {
    const Summary s = SummaryOf(*o);
    std::string kind = s.kind;
    for (char& c : kind) c = char(c & ~0x20);
    left += "  " + kind + " " + std::to_string(s.x) + "," + std::to_string(s.y) +
            " " + std::to_string(s.width) + "x" + std::to_string(s.height) +
            " " + *s.caption;
  }
  const std::string right =
      mouse_found_ ? std::to_string(MouseX) + "," + std::to_string(MouseY) : "";
  const size_t room = kPanelColumns - right.size() - 1;
  if (left.size() > room) left.resize(room);
  left.append(kPanelColumns - left.size() - right.size(), ' ');
  return left + right;
}

void Editor::DrawPanel() {
  panel_ = PanelText();
  PaintPanel(panel_);
}

void Editor::PaintPanel(const std::string& text) {
  ShowPanel(machine_.display(), text, kPanelRight);
}

void Editor::UpdateTitle() {
  std::string title = std::string(kTitle) + " (wexavis) - " + file_.path() +
                      " - " + NamesOf(tool_).title + " - ";
  const Object* o = Shown();
  if (o) {
    const Summary s = SummaryOf(*o);
    title += std::string(s.kind) + " at " + std::to_string(s.x) + ", " +
             std::to_string(s.y) + ", " + std::to_string(s.width) + " x " +
             std::to_string(s.height) + ", \"" + TitleText(*s.caption) + "\"";
  } else {
    title += "nothing selected";
  }
  title += snap_ ? " - snap on" : " - snap off";
  title += " - F2 window, F3 button, F4 select, Tab or N next, arrows move "
           "(Shift: 8), Del delete, Enter caption, ";
  if (o && std::holds_alternative<script::Window>(*o))
    title += "F fill, C caption colour, S shadow, T title style, ";
  if (o && std::holds_alternative<script::Button>(*o))
    title += "P pressed, O outline, ";
  title += "Ctrl+D duplicate, PgUp/PgDn order, G snap, Ctrl+Z undo, "
           "Ctrl+Y redo, Esc quit - ";
  ShowTitle(machine_, std::move(title), mouse_found_, MouseX, MouseY, title_);
}

std::unique_ptr<Design> ReadDesign(const EditFile& file, std::ostream& err) {
  // Refused as the player would stop in it: the first error --check finds,
  // which is the last thing the check reads.
  auto check = [&](size_t keep) {
    script::MemorySource source{std::string(file.opened())};
    return interpreter::CheckScript(source, false, keep);
  };
  auto is_error = [](const interpreter::Diagnostic& d) { return d.error; };
  interpreter::CheckSummary checked = check(100);
  if (checked.errors > 0) {
    auto error = std::find_if(checked.first.begin(), checked.first.end(), is_error);
    if (error == checked.first.end()) {
      checked = check(SIZE_MAX);
      error = std::find_if(checked.first.begin(), checked.first.end(), is_error);
    }
    if (error != checked.first.end())
      err << "wexavis: " << interpreter::FormatDiagnostic(file.path(), *error) << "\n";
    err << "wexavis: " << file.path()
        << " is not opened: the player stops at this error (wexapro --check "
        << file.path() << " tells what it finds); it is left as it is\n";
    return nullptr;
  }
  try {
    return std::make_unique<Design>(file.opened());
  } catch (const DesignError& e) {
    err << "wexavis: " << file.path() << " cannot be edited: " << e.what()
        << "; it is left as it is\n";
    return nullptr;
  }
}

int RunEditor(platform::Machine& machine, std::ostream& err,
              const std::string& given) {
  try {
    EditFile file(given);
    const std::unique_ptr<Design> design = ReadDesign(file, err);
    if (!design) return 1;
    Editor editor(machine, *design, file);
    try {
      editor.StartUp();
      editor.MainLoop();
    } catch (const platform::WindowClosed&) {
      // Closing the window ends the editor as Esc does.
    } catch (const FileError& e) {
      err << "wexavis: " << e.what() << "; the last change is not saved\n";
      return 1;
    }
    return 0;
  } catch (const FileError& e) {
    err << "wexavis: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace designer
