/*
 * Applies editing operations to a script held as a list of pieces and gives the resulting bytes
 * and picture. Object numbers count objects alone, so each operation on a numbered object goes
 * through PieceOf to find its place in the list. Edits change only a piece's current state; Bytes
 * compares that with the state as written, while Picture draws the current one.
 */
#include "tests/designer/edit_model.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/pixels.h"
#include "widgets/widgets.h"

namespace designer::test {
namespace {

// Floor, unlike truncation, rounds the same way left of the origin: -10 goes to -7, not 3. Halfway
// goes up, so 8 gives 13.
int SnapX(int x) { return 3 + int(std::floor((x - 3) / 10.0 + 0.5)) * 10; }
int SnapY(int y) { return int(std::floor(y / 10.0 + 0.5)) * 10; }

std::string NumberLine(int v) {
  return (v < 0 ? "-" : " ") + std::to_string(std::abs(v)) + " \r\n";
}

std::string CaptionLine(const std::string& c) {
  const bool quoted = c.find(',') != std::string::npos ||
                      (!c.empty() && (c.front() == ' ' || c.back() == ' '));
  return (quoted ? "\"" + c + "\"" : c) + "\r\n";
}

}  // namespace

ModelObject ModelWindow(int fill, int x1, int y1, int x2, int y2,
                        std::string caption, int colour, int shadow, int style) {
  return {true, {fill, x1, y1, x2, y2, colour, 0, shadow, style}, std::move(caption)};
}

ModelObject ModelButton(int x, int y, std::string caption, int pressed,
                        int outline) {
  return {false, {x, y, pressed, outline}, std::move(caption)};
}

std::string ModelRecord(const ModelObject& o) {
  std::string r = o.window ? "BOX\r\n" : "BUTTON\r\n";
  // The caption goes out just before the number at this index: a window's before its colour, a
  // button's before its outline.
  const size_t caption_after = o.window ? 5 : 3;
  for (size_t i = 0; i < o.n.size(); ++i) {
    if (i == caption_after) r += CaptionLine(o.caption);
    r += NumberLine(o.n[i]);
  }
  return r;
}

Model& Model::Text(std::string text) {
  Piece p;
  p.text = std::move(text);
  pieces_.push_back(std::move(p));
  return *this;
}

Model& Model::Object(ModelObject object, std::string as_written) {
  Piece p;
  p.object = true;
  p.text = std::move(as_written);
  // Both states start equal, so Bytes gives as_written back until an edit makes them differ.
  p.now = p.written = std::move(object);
  pieces_.push_back(std::move(p));
  return *this;
}

Model& Model::Trailer(std::string bytes) {
  trailer_ = std::move(bytes);
  return *this;
}

size_t Model::size() const {
  size_t n = 0;
  for (const Piece& p : pieces_) n += p.object;
  return n;
}

size_t Model::PieceOf(size_t k) const {
  // The && skips the decrement for text, so k counts down only at objects: in text, object, text,
  // object, k = 1 gives index 3.
  for (size_t i = 0; i < pieces_.size(); ++i)
    if (pieces_[i].object && k-- == 0) return i;
  throw std::out_of_range("no such object");
}

const ModelObject& Model::at(size_t k) const { return pieces_[PieceOf(k)].now; }
ModelObject& Model::Mutable(size_t k) { return pieces_[PieceOf(k)].now; }

void Model::Move(size_t k, int dx, int dy, bool snap) {
  ModelObject& o = Mutable(k);
  // Placed by its first corner (a window) or its top left (a button).
  const int ax = o.n[o.window ? 1 : 0], ay = o.n[o.window ? 2 : 1];
  const int tx = snap ? SnapX(ax + dx) : ax + dx;
  const int ty = snap ? SnapY(ay + dy) : ay + dy;
  // Both corners shift by the same step, which keeps the size: with snap, x from 20 to 300 and dx
  // = 1 becomes 23 to 303.
  if (o.window) {
    o.n[1] += tx - ax;
    o.n[3] += tx - ax;
    o.n[2] += ty - ay;
    o.n[4] += ty - ay;
  } else {
    o.n[0] = tx;
    o.n[1] = ty;
  }
}

void Model::Resize(size_t k, int corner, int dx, int dy, bool snap) {
  ModelObject& o = Mutable(k);
  // Bit 0 of corner picks x2 over x1 and bit 1 picks y2 over y1. These slots are a window's: a
  // button's list has only four numbers.
  int& x = o.n[corner & 1 ? 3 : 1];
  int& y = o.n[corner & 2 ? 4 : 2];
  x = snap ? SnapX(x + dx) : x + dx;
  y = snap ? SnapY(y + dy) : y + dy;
}

void Model::Delete(size_t k) { pieces_.erase(pieces_.begin() + long(PieceOf(k))); }

void Model::Duplicate(size_t k, int offset) {
  ModelObject copy = at(k);
  if (copy.window) {
    for (int i : {1, 2, 3, 4}) copy.n[size_t(i)] += offset;
  } else {
    copy.n[0] += offset;
    copy.n[1] += offset;
  }
  Place(std::move(copy));
}

void Model::Later(size_t k) {
  const size_t from = PieceOf(k), next = PieceOf(k + 1);
  Piece moved = pieces_[from];
  // Inserting behind the later object first leaves the index from valid for the erase; text
  // between the two keeps its place.
  pieces_.insert(pieces_.begin() + long(next) + 1, moved);
  pieces_.erase(pieces_.begin() + long(from));
}

void Model::Earlier(size_t k) {
  // For k = 0, k - 1 wraps to the largest size_t and PieceOf throws before anything is changed.
  const size_t from = PieceOf(k), previous = PieceOf(k - 1);
  Piece moved = pieces_[from];
  pieces_.erase(pieces_.begin() + long(from));
  pieces_.insert(pieces_.begin() + long(previous), moved);
}

void Model::Caption(size_t k, std::string caption) { Mutable(k).caption = std::move(caption); }

void Model::Property(size_t k, char key) {
  ModelObject& o = Mutable(k);
  // Adding 16 keeps the remainder from going negative: 0 with step -1 gives 15.
  auto colour = [](int c, int step) { return (c + step + 16) % 16; };
  switch (key) {
    case 'p': o.n[2] = o.n[2] == 0 ? 1 : 0; break;
    case 'o': o.n[3] = o.n[3] == 1 ? 7 : 1; break;
    case 'f': o.n[0] = colour(o.n[0], 1); break;
    case 'F': o.n[0] = colour(o.n[0], -1); break;
    case 'c': o.n[5] = colour(o.n[5], 1); break;
    case 'C': o.n[5] = colour(o.n[5], -1); break;
    case 's': o.n[7] = o.n[7] == 0 ? 1 : 0; break;
    case 't': o.n[8] = (o.n[8] + 1) % 3; break;
    case 'T': o.n[8] = (o.n[8] + 2) % 3; break;
    default: throw std::invalid_argument("no such property key");
  }
}

void Model::Place(ModelObject object) {
  Piece p;
  p.object = true;
  p.placed = true;
  p.now = std::move(object);
  pieces_.push_back(std::move(p));
}

// Objects are compared by value, so an edit that is reversed brings back the original text, even
// where a record would spell it differently. A placed object has no such text and gets a record
// each time.
std::string Model::Bytes() const {
  std::string out;
  for (const Piece& p : pieces_) {
    if (!p.object)
      out += p.text;
    else if (!p.placed && p.now == p.written)
      out += p.text;
    else
      out += ModelRecord(p.now);
  }
  return out + trailer_;
}

platform::Display Model::Picture() const {
  platform::Display d = test_support::CyanScreen();
  for (const Piece& p : pieces_) {
    if (!p.object) continue;
    const std::vector<int>& n = p.now.n;
    if (p.now.window)
      widgets::DrawWindow(d, n[0], n[1], n[2], n[3], n[4], p.now.caption, n[5],
                          n[6], n[7], n[8]);
    else
      widgets::DrawButton(d, n[0], n[1], n[2], p.now.caption, n[3]);
  }
  return d;
}

}  // namespace designer::test
