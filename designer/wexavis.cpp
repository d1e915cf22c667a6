#include "designer/wexavis.h"

#include <optional>
#include <ostream>

#include "designer/edit_field.h"
#include "designer/mouse.h"
#include "widgets/widgets.h"

namespace designer {

namespace {

const std::string kEsc = "\x1b";
const std::string kF2("\0<", 2);
const std::string kF3("\0=", 2);

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

void ShowToolName(platform::Display& display, const std::string& name) {
  display.FilledBox(1, 333, 200, 350, 7);
  // The bottom edge lies on row 350, below the screen, and is clipped.
  display.Box(1, 333, 200, 350, 15);
  display.Box(2, 334, 199, 349, 8);
  int32_t x = 6;
  widgets::DrawBigText(display, name, x, 338, 15, 0, 0);
}

void DrawGrid(platform::Display& display) {
  for (int gy = 40; gy <= 347; gy += 10) {
    for (int gx = 3; gx <= 638; gx += 10) {
      display.SetPixel(gx - 1, gy - 1, 15);
      display.SetPixel(gx, gy, 0);
    }
  }
}

void Wexavis::StartUp() {
  platform::Display& display = machine_.display();
  BuildMouseCode();
  display.SetMode(9);
  if (MouseReset(machine_) != -1) display.Print("Mouse not found", true);
  widgets::DrawWindow(display, 3, 0, 0, 639, 349, kTitle, 15, 0, 1, 0);
  DrawGrid(display);
  ShowToolName(display, "No Tool Selected");
  MouseShow(machine_);
}

void Wexavis::MainLoop() {
  for (;;) {
    LastKey.clear();
    while (LastKey.empty()) {
      LastKey = machine_.KeyRead();
      MouseStatus(machine_, MouseLeft, MouseRight, MouseX, MouseY);
      if (MouseLeft == -1 && CurrentTool == "button") ButtonPlacement();
      if (MouseLeft == -1 && CurrentTool == "box") WindowPlacement();
    }
    if (LastKey == kEsc) return;
    if (LastKey == kF2) {
      CurrentTool = "box";
      ShowToolName(machine_.display(), "WINDOW");
    }
    if (LastKey == kF3) {
      CurrentTool = "button";
      ShowToolName(machine_.display(), "BUTTON");
    }
  }
}

bool Wexavis::AskCaption(const char* prompt, bool button) {
  platform::Display& display = machine_.display();
  bool refused = false;
  for (;;) {
    display.CopyPage(0, 1);
    display.SetPages(1, 1);
    if (button) {
      display.Locate(19, 1);
      display.Print("type UNDOB to undo", true);
    }
    if (refused) {
      display.Locate(21, 1);
      display.Print(kCaptionRefused, true);
    }
    display.Locate(20, 1);
    display.Print(prompt, false);
    EditField(machine_, 30, 15, 15);
    if (button && Lower(FieldText) == "undob") return false;
    if (FormOfCaption(FieldText) != CaptionForm::kRefused) return true;
    refused = true;
  }
}

void Wexavis::PreviewPass() {
  platform::Display& display = machine_.display();
  MouseStatus(machine_, MouseLeft, MouseRight, MouseX, MouseY);
  PlaceX = MouseX;
  PlaceY = MouseY;
  display.CopyPage(0, 1);
  display.SetPages(1, 1);
  widgets::DrawButton(display, PlaceX, PlaceY, 0, "", 7);
  display.SetPages(0, 0);
}

void Wexavis::ButtonPlacement() {
  platform::Display& display = machine_.display();
  // The design page never receives the preview; the display latches each
  // shown preview, so every frame while the button is held shows one.
  while (MouseLeft == -1) PreviewPass();
  MouseHide(machine_);
  if (!AskCaption("Button Text: ", true)) {
    display.SetPages(0, 0);
    MouseShow(machine_);
    return;
  }
  display.SetPages(0, 0);
  widgets::DrawButton(display, PlaceX, PlaceY, 0, FieldText, 7);
  file_.Append(ButtonRecord(PlaceX, PlaceY, FieldText));
  MouseShow(machine_);
}

void Wexavis::WindowPlacement() {
  platform::Display& display = machine_.display();
  PlaceX = MouseX;
  PlaceY = MouseY;
  while (MouseLeft == -1)
    MouseStatus(machine_, MouseLeft, MouseRight, MouseX, MouseY);
  EndX = MouseX;
  EndY = MouseY;
  MouseHide(machine_);
  AskCaption("Window Name: ", false);
  display.SetPages(0, 0);
  widgets::DrawWindow(display, 7, PlaceX, PlaceY, EndX, EndY, FieldText, 15,
                      0, 0, 1);
  file_.Append(BoxRecord(PlaceX, PlaceY, EndX, EndY, FieldText));
  MouseShow(machine_);
}

int RunWexavis(platform::Machine& machine, std::ostream& err,
               const std::string& path) {
  try {
    ScriptFile file(path);
    Wexavis program(machine, file);
    try {
      program.StartUp();
      program.MainLoop();
    } catch (const platform::WindowClosed&) {
      // Closing the window ends the designer as Esc does.
    }
    file.Close();
    return 0;
  } catch (const FileError& e) {
    err << "wexavis: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace designer
