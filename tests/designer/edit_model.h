// What each editing operation does to a script, as a list of pieces: text
// kept as it is, and objects with the text they were written as. Written
// from the editor's documented behaviour, without its code: the fixture is
// made from its pieces (nothing is parsed), objects that changed are
// written as the designer's records by a writer of its own, and the
// picture is the player's drawing of the objects in file order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace designer::test {

struct ModelObject {
  bool window = false;
  // A window: fill, x1, y1, x2, y2, caption colour, reserved, shadow,
  // style. A button: x, y, pressed, outline.
  std::vector<int> n;
  std::string caption;
  bool operator==(const ModelObject&) const = default;
};

ModelObject ModelWindow(int fill, int x1, int y1, int x2, int y2,
                        std::string caption, int colour = 15, int shadow = 0,
                        int style = 1);
ModelObject ModelButton(int x, int y, std::string caption, int pressed = 0,
                        int outline = 7);

class Model {
 public:
  // Pieces, in file order.
  Model& Text(std::string text);
  // An object as written in the file (`as_written`: its bytes there).
  Model& Object(ModelObject object, std::string as_written);
  // Bytes after the script (a Ctrl-Z and what follows it).
  Model& Trailer(std::string bytes);

  size_t size() const;  // objects
  const ModelObject& at(size_t k) const;

  // The operations, on object k (in file order). Positions follow the
  // pointer exactly, or go to the nearest grid point with `snap` (dots at
  // x = 3 + 10i, y = 10j).
  void Move(size_t k, int dx, int dy, bool snap = false);
  // A window's corner 0 (x1, y1), 1 (x2, y1), 2 (x1, y2), 3 (x2, y2).
  void Resize(size_t k, int corner, int dx, int dy, bool snap = false);
  void Delete(size_t k);
  void Duplicate(size_t k, int offset);
  void Later(size_t k);
  void Earlier(size_t k);
  void Caption(size_t k, std::string caption);
  // A property key: p o (buttons), f F c C s t T (windows).
  void Property(size_t k, char key);
  void Place(ModelObject object);

  // The file as the editor leaves it.
  std::string Bytes() const;
  // The player's screen for the file.
  platform::Display Picture() const;

 private:
  struct Piece {
    bool object = false;
    std::string text;  // kept text, or the object's bytes as written
    ModelObject now, written;
    bool placed = false;  // no bytes of its own
  };
  size_t PieceOf(size_t k) const;
  ModelObject& Mutable(size_t k);

  std::vector<Piece> pieces_;
  std::string trailer_;
};

// The designer's record of an object, written the model's own way.
std::string ModelRecord(const ModelObject& object);

}  // namespace designer::test
