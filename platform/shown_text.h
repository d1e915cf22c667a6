// The text a show drew, kept where it was drawn: text output in its
// character cells and the captions the widgets annotate, each run with its
// cells' pixel box, in code page 437. Kept only when a host asks (a page's
// live region, a handout's text layer); the display then tells it what
// removes text:
//  - text drawn over text replaces the characters whose middle it covers
//    (text output is opaque; captions are taken to replace what they cover);
//  - a filled box removes the characters whose middle it covers;
//  - CLS forgets the active page's text, a mode set every page's;
//  - a scroll moves the page's text up a row (the top row's goes);
//  - a page copy copies the text with the picture.
// Lines, outlines, pixels and flood fills remove nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/image.h"

namespace platform {

struct TextRun {
  int x = 0, y = 0;  // the first character's cell, in the picture's pixels
  int cell_width = 0, cell_height = 0;
  std::string text;     // code page 437, a byte a cell, left to right
  uint64_t serial = 0;  // the order drawn: a later run's is larger
  imaging::Rect box() const {
    return {x, y, cell_width * int(text.size()), cell_height};
  }
};

class ShownText {
 public:
  // Forgets everything; `pages` pages from now on.
  void Reset(int pages);
  // `text` in cells of `cell_width` x `cell_height` from (x, y) on `page`,
  // over what it covers. `join`: it continues the page's latest run when it
  // begins in the cell that run ends at (text output of one line, in
  // pieces); the run then is drawn anew.
  void Add(int page, int x, int y, int cell_width, int cell_height,
           std::string_view text, bool join);
  // Removes the characters of `page` whose cell's middle lies in `r`.
  void Cover(int page, imaging::Rect r);
  void ClearPage(int page);
  // Moves the page's text up by `dy` pixels; runs above the top go.
  void ScrollUp(int page, int dy);
  void CopyPage(int from, int to);

  // The runs of `page` drawn after serial `after` (0: all), in the order
  // drawn.
  std::vector<TextRun> Runs(int page, uint64_t after = 0) const;
  // Moves on whenever the kept text changes.
  uint64_t changes() const { return changes_; }

 private:
  std::vector<std::vector<TextRun>> pages_;
  uint64_t serial_ = 0;
  uint64_t changes_ = 0;
};

}  // namespace platform
