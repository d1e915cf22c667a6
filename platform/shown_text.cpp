/*
 * Keeps a list of text runs for each page and edits it as drawing goes on: new text first cuts
 * away what it covers, then extends the page's last run or becomes a new one. Two counters serve
 * readers: a serial stamps each run added or extended, so Runs can give only what is newer, and a
 * change count tells them when to look again. Page numbers out of range are ignored or give an
 * empty result.
 */
#include "platform/shown_text.h"

#include <algorithm>

namespace platform {

namespace {

bool Inside(const imaging::Rect& r, int64_t x, int64_t y) {
  return x >= r.x && y >= r.y && x < int64_t(r.x) + r.w &&
         y < int64_t(r.y) + r.h;
}

}  // namespace

void ShownText::Reset(int pages) {
  pages_.assign(size_t(std::max(pages, 0)), {});
  // serial_ is not set back, so a serial a reader remembers from before the reset stays below
  // those of later runs.
  ++changes_;
}

void ShownText::Add(int page, int x, int y, int cell_width, int cell_height,
                    std::string_view text, bool join) {
  if (text.empty() || page < 0 || size_t(page) >= pages_.size()) return;
  // Covering comes before the join test, as it can cut the last run to end right at x: over
  // "ABCDE" at 0 in cells 8 wide, a joining "xyz" at 16 leaves "AB", which then becomes "ABxyz".
  Cover(page, {x, y, cell_width * int(text.size()), cell_height});
  std::vector<TextRun>& runs = pages_[size_t(page)];
  ++changes_;
  if (join && !runs.empty()) {
    TextRun& last = runs.back();
    if (last.y == y && last.cell_width == cell_width &&
        last.cell_height == cell_height &&
        int64_t(last.x) + int64_t(cell_width) * int64_t(last.text.size()) == x) {
      last.text.append(text);
      last.serial = ++serial_;
      return;
    }
  }
  runs.push_back({x, y, cell_width, cell_height, std::string(text), ++serial_});
}

void ShownText::Cover(int page, imaging::Rect r) {
  if (r.empty() || page < 0 || size_t(page) >= pages_.size()) return;
  std::vector<TextRun>& runs = pages_[size_t(page)];
  std::vector<TextRun> kept;
  bool changed = false;
  for (TextRun& run : runs) {
    const imaging::Rect box = run.box();
    if (box.x >= int64_t(r.x) + r.w || box.y >= int64_t(r.y) + r.h ||
        int64_t(box.x) + box.w <= r.x || int64_t(box.y) + box.h <= r.y) {
      kept.push_back(std::move(run));
      continue;
    }
    // The pieces of the run whose characters stay.
    const int64_t mid_y = int64_t(run.y) + run.cell_height / 2;
    size_t start = 0;
    // The extra pass at i == size closes the last piece. With "HELLO" at 0 in cells 8 wide and a
    // box over x 16 to 24, only the first L (middle 20) goes, leaving "HE" at 0 and "LO" at 24.
    for (size_t i = 0; i <= run.text.size(); ++i) {
      const bool gone =
          i < run.text.size() &&
          Inside(r, int64_t(run.x) + int64_t(run.cell_width) * int64_t(i) +
                        run.cell_width / 2,
                 mid_y);
      if (i < run.text.size() && !gone) continue;
      if (i < run.text.size()) changed = true;
      if (i > start)
        kept.push_back({run.x + run.cell_width * int(start), run.y,
                        run.cell_width, run.cell_height,
                        run.text.substr(start, i - start), run.serial});
      start = i + 1;
    }
  }
  runs.swap(kept);
  if (changed) ++changes_;
}

void ShownText::ClearPage(int page) {
  if (page < 0 || size_t(page) >= pages_.size()) return;
  if (!pages_[size_t(page)].empty()) ++changes_;
  pages_[size_t(page)].clear();
}

void ShownText::ScrollUp(int page, int dy) {
  if (page < 0 || size_t(page) >= pages_.size()) return;
  std::vector<TextRun>& runs = pages_[size_t(page)];
  if (runs.empty()) return;
  for (TextRun& run : runs) run.y -= dy;
  std::erase_if(runs, [](const TextRun& run) { return run.y < 0; });
  ++changes_;
}

void ShownText::CopyPage(int from, int to) {
  if (from < 0 || to < 0 || size_t(from) >= pages_.size() ||
      size_t(to) >= pages_.size() || from == to)
    return;
  pages_[size_t(to)] = pages_[size_t(from)];
  ++changes_;
}

std::vector<TextRun> ShownText::Runs(int page, uint64_t after) const {
  std::vector<TextRun> out;
  if (page < 0 || size_t(page) >= pages_.size()) return out;
  for (const TextRun& run : pages_[size_t(page)])
    if (run.serial > after) out.push_back(run);
  // Pieces of a cut run share its serial; a stable sort keeps them left to right.
  std::stable_sort(out.begin(), out.end(),
                   [](const TextRun& a, const TextRun& b) {
                     return a.serial < b.serial;
                   });
  return out;
}

}  // namespace platform
