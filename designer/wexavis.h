// The visual designer: the design surface on display page 0, the window and
// button tools, the caption prompts on page 1, and the records appended to
// the output file the moment each object is placed.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "designer/mouse.h"
#include "designer/output_file.h"
#include "platform/machine.h"

namespace designer {

inline constexpr const char* kOutputName = "temp.wex";
inline constexpr const char* kTitle = "Visual WexaBASIC";
// Shown under the prompt when a caption has no form that reads back.
inline constexpr const char* kCaptionRefused =
    "Refused: a caption may not hold \" together with a comma or edge blanks";

// The status panel in the bottom-left corner of the active page.
void ShowToolName(platform::Display& display, const std::string& name);
// The dotted grid: a white pixel at (gx - 1, gy - 1) and a black one at
// (gx, gy) for gy = 40, 50, ... 340 and gx = 3, 13, ... 633.
void DrawGrid(platform::Display& display);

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

  // Shows the prompt on page 1 over a copy of the design page and reads
  // FieldText, asking again while the caption cannot be written. Returns
  // false when a button was cancelled with "undob".
  bool AskCaption(const char* prompt, bool button);

  platform::Machine& machine_;
  OutputFile& file_;
  bool mouse_found_ = false;
  std::string title_;
};

// Runs the designer with `path` as its output: a design already in it is
// first kept as `path`~ (said on `err`), then the file is created or
// emptied. Returns 0 after Esc or a closed window, 1 after a file error
// (reported on `err`). HostFailure and other failures propagate.
int RunWexavis(platform::Machine& machine, std::ostream& err,
               const std::string& path = kOutputName);

}  // namespace designer
