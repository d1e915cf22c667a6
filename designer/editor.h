// The editor (wexavis --edit): the designer over a script opened whole. Its
// objects are drawn on the design page in file order as the player draws
// them; the select tool picks one (a click, Tab), which is then moved,
// resized, changed, duplicated, reordered or deleted, each change undoable
// without limit; F2 and F3 place new objects as the designer does. After
// every change the file is replaced durably; everything else in it stays
// byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "designer/design.h"
#include "designer/edit_file.h"
#include "designer/mouse.h"
#include "platform/machine.h"

namespace designer {

enum class Tool { kSelect, kWindow, kButton };

class Editor {
 public:
  Editor(platform::Machine& machine, Design& design, EditFile& file)
      : mouse(machine), machine_(machine), design_(design), file_(file) {}

  // Mouse routine, mode 9, mouse reset, the design, the panel, the pointer.
  void StartUp();
  // Polls keys and mouse; returns when Esc is read. A save that fails
  // throws FileError.
  void MainLoop();

  std::optional<size_t> selection() const { return selection_; }
  Tool tool() const { return tool_; }
  bool snap() const { return snap_; }
  const History& history() const { return history_; }

  int16_t MouseLeft = 0, MouseRight = 0, MouseX = 0, MouseY = 0;
  std::string FieldText;  // the caption the last prompt read
  MouseLayer mouse;

 private:
  void HandleKey(const std::string& key, uint8_t flags);
  void Press();
  void MoveDrag(size_t i);
  void ResizeDrag(size_t i, int corner);
  void PlaceWindow();
  void PlaceButton();
  void EditCaption(size_t i);
  // While the left button is held, the object `at` gives for each new
  // pointer position is drawn on the prompt page over the design without
  // entry `skip`; the last one, or nullopt when none was drawn. `at_press`:
  // one is drawn at once.
  std::optional<Object> Follow(std::optional<size_t> skip,
                               const std::function<Object(int, int)>& at,
                               bool at_press);

  // What the objects after entry `skip` draw, for a drag's frames: the
  // colour of each pixel one of them sets, 0xFF where none does; empty
  // when none follows.
  void LayerAbove(std::optional<size_t> skip);

  // A change: applied, kept for undo, saved, shown.
  void Change(const Edit& edit);
  void Show(const Edit& edit);
  void Select(std::optional<size_t> i);

  // The design page drawn anew: the surface, every object but `skip` in
  // file order; the selection's handles and the panel with Redraw.
  void DrawDesign(std::optional<size_t> skip);
  void Redraw();
  void DrawHandles(const Object& object);
  void DrawPanel();
  void PaintPanel(const std::string& text);
  std::string PanelText() const;
  void UpdateTitle();
  const Object* Shown() const;  // the selected object as it is shown

  // A grid point near (x, y) when snapping, else (x, y).
  int SnapX(int x) const;
  int SnapY(int y) const;

  platform::Machine& machine_;
  Design& design_;
  EditFile& file_;
  History history_;
  std::optional<size_t> selection_;
  const Object* dragged_ = nullptr;  // shown for the selection meanwhile
  std::vector<uint8_t> above_;       // LayerAbove's
  Tool tool_ = Tool::kSelect;
  bool snap_ = false;
  bool mouse_found_ = false;
  std::string title_, panel_;
};

// The design in `file`, or nullptr when the file is refused (said on
// `err`): one the player would stop at, with the error --check reports.
std::unique_ptr<Design> ReadDesign(const EditFile& file, std::ostream& err);

// The editor on the file the player finds for `given` (created when there
// is none). A file the player would stop at is refused with the error
// --check reports, and left alone. Returns 0 after Esc or a closed window,
// 1 after a file error or a refused file (reported on `err`).
int RunEditor(platform::Machine& machine, std::ostream& err,
              const std::string& given);

}  // namespace designer
