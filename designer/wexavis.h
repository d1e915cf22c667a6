// The visual designer: the design surface on display page 0, the window and
// button tools, the caption prompts on page 1, and the records appended to
// the output file the moment each object is placed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "designer/mouse.h"
#include "designer/output_file.h"
#include "platform/machine.h"

namespace designer {

inline constexpr const char* kOutputName = "temp.wex";
inline constexpr const char* kTitle = "Visual WexaBASIC";
// Shown under the prompt when a caption has no form that reads back.
inline constexpr const char* kCaptionRefused =
    "Refused: a caption may not hold \" together with a comma or edge blanks";

// The display: mode 9, 640 x 350 in 16 colours with two pages, the design
// surface on one and the copy of it that a prompt or a preview is shown on
// on the other.
inline constexpr int kDesignMode = 9;
inline constexpr int kDesignPage = 0;
inline constexpr int kPromptPage = 1;
// The dotted grid's dots (their black pixels): every kGridStep pixels from
// (kGridLeft, kGridTop).
inline constexpr int kGridLeft = 3, kGridTop = 40, kGridStep = 10;

// The status panel in the bottom-left corner of the active page.
void ShowToolName(platform::Display& display, const std::string& name);
// The same panel, `right` its right column, holding `text`.
void ShowPanel(platform::Display& display, const std::string& text,
               int32_t right);
// The panel's top row (it reaches to the bottom of the screen).
inline constexpr int32_t kPanelTop = 333;
// The dotted grid: a white pixel at (gx - 1, gy - 1) and a black one at
// (gx, gy) for gy = 40, 50, ... 340 and gx = 3, 13, ... 633.
void DrawGrid(platform::Display& display);
// Builds the mouse routine, switches to the design mode and resets the
// mouse; without one, prints "Mouse not found" (the surface covers it) and
// returns false.
bool StartDisplayAndMouse(platform::Machine& machine, MouseLayer& mouse);
// The design surface on the active page: one full-screen window with the
// program's title, covered with the grid.
void DrawSurface(platform::Display& display);

// Sets the window's title to `title` and the pointer's position ("no
// mouse" without one), when that differs from `shown`, which then holds it.
void ShowTitle(platform::Machine& machine, std::string title, bool mouse_found,
               int16_t x, int16_t y, std::string& shown);

// Shows `prompt` on the prompt page over a copy of the design page and
// reads a caption into `field_text` (the field starting with `initial`),
// asking again while the caption has no form a record can carry. With
// `cancellable`, a hint says how to cancel, and "undob" (in any case)
// does: then it returns false. Leaves the prompt page shown.
bool AskCaption(platform::Machine& machine, std::string& field_text,
                const char* prompt, bool cancellable,
                std::string_view initial = {});

// The designer's program state and steps. Positions are as the last mouse
// status call returned them.
class Wexavis {
 public:
  Wexavis(platform::Machine& machine, OutputFile& file)
      : mouse(machine), machine_(machine), file_(file) {}

  // Mouse routine, mode 9, mouse reset, the surface, the panel, the pointer.
  void StartUp();
  // Polls keys and mouse; returns when Esc is read.
  void MainLoop();
  void ButtonPlacement();
  void WindowPlacement();
  // One pass of the button's drag preview: a status call, then the
  // caption-less button drawn on a fresh copy of the design page while that
  // copy is shown, and the design page shown again.
  void PreviewPass();

  std::string CurrentTool;  // "", "box" or "button"
  std::string LastKey;
  int16_t MouseLeft = 0, MouseRight = 0, MouseX = 0, MouseY = 0;
  int16_t PlaceX = 0, PlaceY = 0, EndX = 0, EndY = 0;
  std::string FieldText;  // the caption the last prompt read
  MouseLayer mouse;       // MouseCode and the 8086 that runs it

 private:
  // The window title: the program, the output file, the tool, the keys
  // and the pointer's position in screen pixels. Set when it changes.
  void UpdateTitle();

  platform::Machine& machine_;
  OutputFile& file_;
  bool mouse_found_ = false;
  std::string title_;
};

// Runs the designer with `path` as its output: a design already in it is
// first kept as `path`~ (said on `err`), then the file is created or
// emptied. With `suggest_edit` the program's own run also says how to keep
// a design and edit it instead. Returns 0 after Esc or a closed window, 1
// after a file error (reported on `err`). HostFailure and other failures
// propagate.
int RunWexavis(platform::Machine& machine, std::ostream& err,
               const std::string& path = kOutputName, bool suggest_edit = false);

}  // namespace designer
