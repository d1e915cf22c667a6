/*
 * Runs the interactive designer: it draws the surface, polls keys and mouse, and lets the user
 * place buttons and windows. RunWexavis opens the output file, then StartUp and MainLoop drive a
 * Wexavis object whose mouse fields are refreshed by each status call. Placements follow the held
 * left button, ask for a caption on the prompt page, then draw on the design page and append the
 * matching record. Whatever switches to the prompt page must be followed by a switch back before
 * anything is drawn for good.
 */
#include "designer/wexavis.h"

#include <optional>
#include <ostream>

#include "designer/edit_field.h"
#include "designer/editor_keys.h"
#include "designer/objects.h"
#include "platform/colours.h"
#include "platform/exit_status.h"
#include "platform/key_codes.h"
#include "script/records.h"
#include "text/ascii.h"
#include "widgets/objects.h"
#include "widgets/widgets.h"

namespace designer {

namespace {

namespace colours = platform::colours;

// The dotted grid's right and bottom limits.
constexpr int kGridRight = 638, kGridBottom = 347;

// The status panel in the bottom-left corner; its bottom edge lies on row
// 350, below the screen, and is clipped.
constexpr int32_t kPanelLeft = 1;
constexpr int32_t kPanelRight = 200, kPanelBottom = 350;
constexpr int32_t kToolNameX = 6, kToolNameY = 338;

// The caption prompt: text rows and the entry field.
constexpr int kHintRow = 19, kPromptRow = 20, kRefusedRow = 21;
constexpr int kPromptColumn = 1;
constexpr int16_t kCaptionLength = 30;

// The full-screen window of the surface: cyan, the
// title with its shadow, the grey band under the title bar (style 0).
constexpr int32_t kScreenRight = 639, kScreenBottom = 349;
constexpr int32_t kSurfaceStyle = 0;


}  // namespace

void ShowToolName(platform::Display& display, const std::string& name) {
  ShowPanel(display, name, kPanelRight);
}

void ShowPanel(platform::Display& display, const std::string& text,
               int32_t right) {
  display.FilledBox(kPanelLeft, kPanelTop, right, kPanelBottom,
                    colours::kLightGrey);
  display.Box(kPanelLeft, kPanelTop, right, kPanelBottom, colours::kWhite);
  // The dark grey frame sits one pixel inside the white one, so the panel has a double border.
  display.Box(kPanelLeft + 1, kPanelTop + 1, right - 1, kPanelBottom - 1,
              colours::kDarkGrey);
  int32_t x = kToolNameX;
  widgets::DrawBigText(display, text, x, kToolNameY, colours::kWhite, 0, 0);
}

void DrawGrid(platform::Display& display) {
  // The limits are not dots themselves: gy ends at 340, since 350 > 347, and gx at 633, since 643
  // > 638. That makes 31 rows of 64 dots.
  for (int gy = kGridTop; gy <= kGridBottom; gy += kGridStep) {
    for (int gx = kGridLeft; gx <= kGridRight; gx += kGridStep) {
      display.SetPixel(gx - 1, gy - 1, colours::kWhite);
      display.SetPixel(gx, gy, colours::kBlack);
    }
  }
}

void DrawSurface(platform::Display& display) {
  widgets::DrawWindow(display, colours::kCyan, 0, 0, kScreenRight,
                      kScreenBottom, kTitle, colours::kWhite, 0, 1,
                      kSurfaceStyle);
  DrawGrid(display);
}

bool StartDisplayAndMouse(platform::Machine& machine, MouseLayer& mouse) {
  platform::Display& display = machine.display();
  // MouseReset runs the string in MouseCode, so the routine must be built before it.
  mouse.BuildMouseCode();
  display.SetMode(kDesignMode);
  const bool found = mouse.MouseReset() == -1;
  if (!found) display.Print("Mouse not found", true);
  return found;
}

void Wexavis::StartUp() {
  platform::Display& display = machine_.display();
  mouse_found_ = StartDisplayAndMouse(machine_, mouse);
  DrawSurface(display);
  ShowToolName(display, "No Tool Selected");
  // The pointer is shown only after the surface and panel are drawn.
  mouse.MouseShow();
  UpdateTitle();
}

void Wexavis::UpdateTitle() {
  std::string title = std::string(kTitle) + " (wexavis) - " + file_.path() +
                      " - " +
                      (CurrentTool == "box"      ? "window tool"
                       : CurrentTool == "button" ? "button tool"
                                                 : "no tool") +
                      " - F2 window, F3 button, Esc quit - ";
  ShowTitle(machine_, std::move(title), mouse_found_, MouseX, MouseY, title_);
}

void ShowTitle(platform::Machine& machine, std::string title, bool mouse_found,
               int16_t x, int16_t y, std::string& shown) {
  title += mouse_found ? "pointer " + std::to_string(x) + ", " + std::to_string(y)
                       : std::string("no mouse");
  // MainLoop and the drag loops come here on every pass, so an unchanged title stops before the
  // machine is called.
  if (title == shown) return;
  shown = std::move(title);
  machine.SetTitle(shown);
}

// The inner loop polls until a key arrives, and placements run inside it. A key read in the same
// pass as a press waits until the placement is done: Esc then ends the designer after the object
// is placed. Choosing a tool changes only CurrentTool and the panel, and it stays chosen after
// each placement.
void Wexavis::MainLoop() {
  for (;;) {
    LastKey.clear();
    while (LastKey.empty()) {
      LastKey = machine_.KeyRead();
      mouse.MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
      UpdateTitle();
      // A placement returns only once MouseLeft is no longer -1, so one press places one object.
      if (MouseLeft == -1 && CurrentTool == "button") ButtonPlacement();
      if (MouseLeft == -1 && CurrentTool == "box") WindowPlacement();
    }
    if (LastKey == keys::kEsc) return;
    if (LastKey == keys::kF2) {
      CurrentTool = "box";
      ShowToolName(machine_.display(), "WINDOW");
    }
    if (LastKey == keys::kF3) {
      CurrentTool = "button";
      ShowToolName(machine_.display(), "BUTTON");
    }
    UpdateTitle();
  }
}

bool AskCaption(platform::Machine& machine, std::string& field_text,
                const char* prompt, bool cancellable, std::string_view initial) {
  platform::Display& display = machine.display();
  bool refused = false;
  for (;;) {
    // Each round starts from a fresh copy of the design page, which wipes the previous entry and
    // its messages.
    display.CopyPage(kDesignPage, kPromptPage);
    display.SetPages(kPromptPage, kPromptPage);
    if (cancellable) {
      display.Locate(kHintRow, kPromptColumn);
      display.Print("type UNDOB to undo", true);
    }
    if (refused) {
      display.Locate(kRefusedRow, kPromptColumn);
      display.Print(kCaptionRefused, true);
    }
    display.Locate(kPromptRow, kPromptColumn);
    display.Print(prompt, false);
    // The initial text is offered in the first round only; after a refusal an empty one is passed.
    EditField(machine, field_text, kCaptionLength, colours::kWhite,
              colours::kWhite, refused ? std::string_view() : initial);
    // Tested before the caption's form, so cancelling works whatever the form check would say.
    // Without cancellable, "undob" is an ordinary caption.
    if (cancellable && text::AsciiSameFold(field_text, "undob")) return false;
    if (script::FormOfCaption(field_text) != script::CaptionForm::kRefused) return true;
    refused = true;
  }
}

// The position is taken from the same status call that updates MouseLeft, so the pass that sees
// the release also sets the final place: a release at (120, 80) puts the button there. Ending on
// the design page keeps the next copy free of this preview.
void Wexavis::PreviewPass() {
  platform::Display& display = machine_.display();
  mouse.MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
  PlaceX = MouseX;
  PlaceY = MouseY;
  UpdateTitle();
  display.CopyPage(kDesignPage, kPromptPage);
  display.SetPages(kPromptPage, kPromptPage);
  widgets::Draw(display, PlacedButton(PlaceX, PlaceY, ""));
  display.SetPages(kDesignPage, kDesignPage);
}

void Wexavis::ButtonPlacement() {
  platform::Display& display = machine_.display();
  // The design page never receives the preview; the display latches each
  // shown preview, so every frame while the button is held shows one.
  while (MouseLeft == -1) PreviewPass();
  mouse.MouseHide();
  if (!AskCaption(machine_, FieldText, "Button Text: ", true)) {
    // Cancelling draws nothing and writes no record, but still has to undo the page switch and the
    // MouseHide.
    display.SetPages(kDesignPage, kDesignPage);
    mouse.MouseShow();
    return;
  }
  // AskCaption leaves the prompt page active; without this switch the button would be drawn on the
  // copy and lost.
  display.SetPages(kDesignPage, kDesignPage);
  const script::Button button = PlacedButton(PlaceX, PlaceY, FieldText);
  widgets::Draw(display, button);
  // The record comes from the same button that was drawn. A failed write throws FileError, which
  // ends the run in RunWexavis.
  file_.Append(script::Record(button));
  mouse.MouseShow();
}

void Wexavis::WindowPlacement() {
  platform::Display& display = machine_.display();
  // The first corner is where the press was seen and the second where the release is seen: a press
  // at (40, 60) and a release at (200, 150) give the window 40, 60, 200, 150. No outline is drawn
  // during the drag; only the title follows the pointer.
  PlaceX = MouseX;
  PlaceY = MouseY;
  while (MouseLeft == -1) {
    mouse.MouseStatus(MouseLeft, MouseRight, MouseX, MouseY);
    UpdateTitle();
  }
  EndX = MouseX;
  EndY = MouseY;
  mouse.MouseHide();
  // The result can be ignored, because without cancellable AskCaption returns only true.
  AskCaption(machine_, FieldText, "Window Name: ", false);
  display.SetPages(kDesignPage, kDesignPage);
  const script::Window window =
      PlacedWindow(PlaceX, PlaceY, EndX, EndY, FieldText);
  widgets::Draw(display, window);
  file_.Append(script::Record(window));
  mouse.MouseShow();
}

int RunWexavis(platform::Machine& machine, std::ostream& err,
               const std::string& path, bool suggest_edit) {
  try {
    OutputFile file(path);
    if (!file.kept().empty()) {
      err << "wexavis: " << path << " held a design: kept as " << file.kept()
          << "; " << path << " starts empty\n";
      if (suggest_edit)
        err << "wexavis: to keep a design and edit it instead: wexavis --edit "
            << path << "\n";
    }
    // Holds a reference to file, which is declared before it and so outlives it.
    Wexavis program(machine, file);
    // This inner try lets a closed window fall through to file.Close, so a failing close is still
    // reported and returns the failure status.
    try {
      program.StartUp();
      program.MainLoop();
    } catch (const platform::WindowClosed&) {
      // Closing the window ends the designer as Esc does.
    }
    file.Close();
    return platform::kExitSuccess;
  } catch (const FileError& e) {
    err << "wexavis: " << e.what() << "\n";
    return platform::kExitFailure;
  }
}

}  // namespace designer
