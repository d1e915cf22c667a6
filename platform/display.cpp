/*
 * Keeps the PC screen as pages of bytes, character and attribute pairs in text mode and one
 * attribute per pixel in graphics modes, and turns a page into a picture. The mode table fixes
 * sizes, colour limits and fonts, reached through mode_. Drawing and printing go to the active
 * page, while frames come from the visible one; Touch and generation_ record that the visible
 * picture changed. Before the visible page is replaced, a freshly drawn picture is latched, so
 * TakeFrame can still hand it over. RenderFrame works apart from the display and needs only a
 * FrameSource and the blink phase.
 */
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts.h"
#include "platform/palette.h"

namespace platform {

namespace {

constexpr int kAny = 0x7FFFFFFF;  // any non-negative value
using P = Palette;
using B = Background;

//  n  width height cols rows cw  ch colours pages text font
//     palette  foreground background              blinks
constexpr ModeInfo kModes[] = {
    {0, 720, 400, 80, 25, 9, 16, 16, 8, true, 16,
     P::kEga16, 31, 15, B::kAttribute, true},
    {1, 320, 200, 40, 25, 8, 8, 4, 1, false, 8,
     P::kCga4, 15, kAny, B::kCgaPalette, false},
    {2, 640, 200, 80, 25, 8, 8, 2, 1, false, 8,
     P::kTwoColour, -1, -1, B::kNone, false},
    {3, 720, 348, 80, 25, 9, 14, 2, 2, false, 14,
     P::kTwoColour, -1, -1, B::kNone, false},
    {4, 640, 400, 80, 25, 8, 16, 2, 1, false, 16,
     P::kTwoColour, 1, -1, B::kNone, false},
    {7, 320, 200, 40, 25, 8, 8, 16, 8, false, 8,
     P::kEga16, 15, 15, B::kRegisterOf, false},
    {8, 640, 200, 80, 25, 8, 8, 16, 4, false, 8,
     P::kEga16, 15, 15, B::kRegisterOf, false},
    {9, 640, 350, 80, 25, 8, 14, 16, 2, false, 14,
     P::kEga16, 15, 63, B::kRegister, false},
    {10, 640, 350, 80, 25, 8, 14, 4, 2, false, 14,
     P::kMono4, 3, 8, B::kRegister, true},
    {11, 640, 480, 80, 30, 8, 16, 2, 1, false, 16,
     P::kTwoColour, 1, -1, B::kNone, false},
    {12, 640, 480, 80, 30, 8, 16, 16, 1, false, 16,
     P::kEga16, 15, 15, B::kRegisterOf, false},
    {13, 320, 200, 40, 25, 8, 8, 256, 1, false, 8,
     P::kDac256, 255, -1, B::kNone, false},
};

// The model's own rules.
constexpr bool Consistent(const ModeInfo& m) {
  // Indexed by the Palette value, so this list has to follow the order of the enumerators; a
  // mismatch with the table stops the build at the static_assert below.
  const int attributes[] = {16, 4, 4, 2, 256};
  return m.colours == attributes[int(m.palette)] &&
         (m.background == B::kNone) == (m.background_last < 0) &&
         (m.foreground_last >= 0 || m.background == B::kNone) &&
         (m.background != B::kAttribute || m.text) &&
         (m.blinks == (m.text || m.palette == P::kMono4));
}
constexpr bool AllConsistent() {
  for (const ModeInfo& m : kModes)
    if (!Consistent(m)) return false;
  return true;
}
static_assert(AllConsistent(), "a mode's colour model contradicts itself");

// Attribute -> display colour after a mode set (EGA 64-colour space).
constexpr uint8_t kDefaultRegisters[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                           56, 57, 58, 59, 60, 61, 62, 63};

// Mode 1's two palettes for attributes 1-3: green, red, brown / cyan,
// magenta, white.
constexpr uint8_t kCgaPalettes[2][3] = {{2, 4, 20}, {3, 5, 63}};

// Monochrome display colours 0-8 of mode 10 as (shown while the blink phase
// is on, shown while it is off): 0 off, 1 off/on, 2 off/high, 3 on/off,
// 4 on, 5 on/high, 6 high/off, 7 high/on, 8 high.
constexpr uint8_t kMonoLevels[9][2] = {{0x00, 0x00}, {0x00, 0xAA}, {0x00, 0xFF},
                                       {0xAA, 0x00}, {0xAA, 0xAA}, {0xAA, 0xFF},
                                       {0xFF, 0x00}, {0xFF, 0xAA}, {0xFF, 0xFF}};
// Mode 10 attributes after a mode set: black, normal, blinking, bright.
constexpr uint8_t kMonoRegisters[4] = {0, 4, 3, 8};

// 2 * i * d + d of far-off endpoints needs more than 64 bits (GNU extension).
__extension__ using Int128 = __int128;

constexpr uint8_t kTextBlank = 0x20;
constexpr uint8_t kTextDefaultAttr = 0x07;

const uint8_t* FontFor(const ModeInfo& m) {
  switch (m.font_height) {
    case 14: return fonts::kVga8x14;
    case 16: return fonts::kVga8x16;
    default: return fonts::kVga8x8;
  }
}

// Eight glyph bits spread to eight bytes of 0xFF/0x00, leftmost pixel first
// (lowest address).
struct BitSpread {
  // Copied to memory as a whole, so the leftmost pixel must be the lowest byte, which holds on
  // little-endian machines: glyph row 0xC0 gives 0x000000000000FFFF, whose first two bytes in
  // memory are lit.
  uint64_t masks[256];
  constexpr BitSpread() : masks() {
    for (int b = 0; b < 256; ++b) {
      uint64_t m = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) m |= uint64_t(0xFF) << (8 * i);
      masks[b] = m;
    }
  }
};
constexpr BitSpread kSpread;

size_t PageBytes(const ModeInfo& m) {
  return m.text ? size_t(m.columns) * m.rows * 2
                : size_t(m.width) * m.height;
}

void ClearPage(const ModeInfo& m, std::vector<uint8_t>& page, uint8_t attr) {
  if (!m.text) {
    std::memset(page.data(), 0, page.size());
    return;
  }
  for (size_t i = 0; i < page.size(); i += 2) {
    page[i] = kTextBlank;
    page[i + 1] = attr;
  }
}

}  // namespace

const ModeInfo* FindMode(int number) {
  for (const ModeInfo& m : kModes)
    if (m.number == number) return &m;
  return nullptr;
}

// Each channel has two bits, worth 0xAA and 0x55. Display colour 20 has bits 4 and 2 set: red gets
// 0xAA, green 0x55 and blue 0, which is brown.
Rgb EgaColour(int display_colour) {
  int c = display_colour & 63;
  auto channel = [c](int high, int low) {
    return uint8_t(0x55 * (2 * ((c >> high) & 1) + ((c >> low) & 1)));
  };
  return Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

Display::Display() : mode_(FindMode(0)) { Reset(*mode_, 0, 0); }

// Overwrites mode_, the pages and the registers, so a picture still to be shown must be latched
// first, as SetMode does. The mode must outlive the display, because only its address is kept.
void Display::Reset(const ModeInfo& mode, int active, int visible) {
  mode_ = &mode;
  pages_.assign(size_t(mode.pages), std::vector<uint8_t>(PageBytes(mode)));
  for (auto& p : pages_) ClearPage(mode, p, kTextDefaultAttr);
  active_ = active;
  visible_ = visible;
  background_ = 0;
  palette_select_ = 1;
  row_ = column_ = 1;
  pending_wrap_ = false;
  if (text_) text_->Reset(mode.pages);
  switch (mode.colours) {
    case 2: foreground_ = 1; break;
    case 4: foreground_ = 3; break;
    case 16: foreground_ = mode.text ? 7 : 15; break;
    default: foreground_ = 15; break;
  }
  registers_.fill(0);
  dac_.fill(Rgb{});
  switch (mode.palette) {
    case Palette::kEga16:
      std::copy(std::begin(kDefaultRegisters), std::end(kDefaultRegisters),
                registers_.begin());
      break;
    case Palette::kCga4:
      registers_[0] = 0;
      for (int i = 0; i < 3; ++i) registers_[i + 1] = kCgaPalettes[1][i];
      break;
    case Palette::kMono4:
      std::copy(std::begin(kMonoRegisters), std::end(kMonoRegisters),
                registers_.begin());
      break;
    case Palette::kTwoColour:
      registers_[0] = 0;
      registers_[1] = 63;
      break;
    case Palette::kDac256:
      for (int i = 0; i < 256; ++i) {
        // Widens 6-bit DAC values to 8 bits, rounding to nearest: 63 becomes 255 and 32 becomes
        // (8160 + 31) / 63 = 130.
        auto scale = [](uint8_t v) { return uint8_t((v * 255 + 31) / 63); };
        dac_[i] = Rgb{scale(palette::kDefaultDac256[3 * i]),
                      scale(palette::kDefaultDac256[3 * i + 1]),
                      scale(palette::kDefaultDac256[3 * i + 2])};
      }
      break;
  }
}

void Display::SetMode(int mode, std::optional<int> active,
                      std::optional<int> visible) {
  const ModeInfo* m = FindMode(mode);
  if (!m) throw IllegalFunctionCall();
  int a = active.value_or(0);
  int v = visible.value_or(0);
  if (a < 0 || a >= m->pages || v < 0 || v >= m->pages)
    throw IllegalFunctionCall();
  // Asking for the mode and pages already in force does nothing: the screen is not cleared, and
  // colours and cursor stay.
  if (m == mode_ && a == active_ && v == visible_) return;
  // Must run before Reset, which replaces the mode, page and registers that the latch copies.
  LatchBeforeVisibleChange();
  Reset(*m, a, v);
  visible_touched_ = false;
  ++generation_;
}

void Display::SetPages(int active, int visible) {
  if (active < 0 || active >= mode_->pages || visible < 0 ||
      visible >= mode_->pages)
    throw IllegalFunctionCall();
  active_ = active;
  if (visible == visible_) return;
  LatchBeforeVisibleChange();
  visible_ = visible;
  visible_touched_ = false;
  ++generation_;
}

void Display::CopyPage(int from, int to) {
  if (from < 0 || from >= mode_->pages || to < 0 || to >= mode_->pages)
    throw IllegalFunctionCall();
  if (from == to) return;
  if (to == visible_) LatchBeforeVisibleChange();
  std::memcpy(pages_[size_t(to)].data(), pages_[size_t(from)].data(),
              pages_[size_t(to)].size());
  if (text_) text_->CopyPage(from, to);
  if (to == visible_) {
    visible_touched_ = true;
    ++generation_;
  }
}

void Display::SetColor(std::optional<int> foreground,
                       std::optional<int> background) {
  auto in = [](std::optional<int> v, int last) {
    return !v || (*v >= 0 && *v <= last);
  };
  const ModeInfo& m = *mode_;
  if (m.foreground_last < 0) throw IllegalFunctionCall();
  if (!in(foreground, m.foreground_last) ||
      (background && m.background == Background::kNone) ||
      !in(background, m.background_last))
    throw IllegalFunctionCall();
  bool registers_changed = false;
  // In mode 1 the first argument is the background colour and the second picks the palette by its
  // lowest bit: (1, 2) sets register 0 to 1 and registers 1 to 3 to 2, 4 and 20.
  if (m.background == Background::kCgaPalette) {
    if (foreground) {
      background_ = *foreground;
      registers_[0] = kDefaultRegisters[*foreground];
      registers_changed = true;
    }
    if (background) {
      palette_select_ = *background & 1;
      for (int i = 0; i < 3; ++i)
        registers_[i + 1] = kCgaPalettes[palette_select_][i];
      registers_changed = true;
    }
  } else {
    if (foreground) foreground_ = *foreground;
    if (background) {
      background_ = *background;
      // A register change recolours pixels already drawn. Mode 9 stores the number itself, while
      // modes such as 12 go through the default registers, so 6 becomes 20. In text mode the
      // background only enters later attributes.
      if (m.background == Background::kRegister) {
        registers_[0] = uint8_t(*background);
        registers_changed = true;
      } else if (m.background == Background::kRegisterOf) {
        registers_[0] = kDefaultRegisters[*background];
        registers_changed = true;
      }
    }
  }
  if (registers_changed) ++generation_;
}

void Display::Locate(int row, int column) {
  if (row < 1 || row > mode_->rows || column < 1 || column > mode_->columns)
    throw IllegalFunctionCall();
  row_ = row;
  column_ = column;
  pending_wrap_ = false;
}

// Call after drawing. Work on a hidden page leaves generation_ alone, since the picture on show is
// the same.
void Display::Touch() {
  if (active_ == visible_) {
    visible_touched_ = true;
    ++generation_;
  }
}

// Saves the visible picture if it was drawn on since the last frame, so that a picture replaced
// quickly can still be shown. Call it while mode_, visible_ and the page still hold the old state.
// There is one slot: a second latch before TakeFrame replaces the first.
void Display::LatchBeforeVisibleChange() {
  if (!visible_touched_) return;
  latch_.mode = mode_;
  latch_.page = pages_[size_t(visible_)];
  latch_.registers = registers_;
  latch_.dac = dac_;
  latched_ = true;
  visible_touched_ = false;
}

// -1 means the current foreground. Otherwise the low byte counts, limited to the mode's last
// attribute: 300 gives 44, which becomes 15 in a 16-colour mode.
uint8_t Display::ResolveColour(int32_t colour) const {
  int c = colour == -1 ? foreground_ : int(colour & 0xFF);
  return uint8_t(std::min(c, mode_->colours - 1));
}

// Foregrounds 16 to 31 are the blinking forms of 0 to 15, carried in the top bit: foreground 20 on
// background 1 gives 0x80 + 0x10 + 0x04 = 0x94.
uint8_t Display::TextAttribute() const {
  return uint8_t((foreground_ & 16 ? 0x80 : 0) | (background_ & 7) << 4 |
                 (foreground_ & 15));
}

void Display::PutPixel(int32_t x, int32_t y, uint8_t c) {
  if (x < 0 || y < 0 || x >= mode_->width || y >= mode_->height) return;
  pages_[size_t(active_)][size_t(y) * mode_->width + size_t(x)] = c;
}

void Display::PutChar(uint8_t ch) {
  // A character in the last column only marks the wrap; the move comes with the next character. So
  // filling the bottom right cell does not scroll the screen by itself.
  if (pending_wrap_) {
    pending_wrap_ = false;
    column_ = 1;
    if (row_ == mode_->rows)
      Scroll();
    else
      ++row_;
  }
  const ModeInfo& m = *mode_;
  std::vector<uint8_t>& page = pages_[size_t(active_)];
  if (m.text) {
    size_t at = (size_t(row_ - 1) * m.columns + size_t(column_ - 1)) * 2;
    page[at] = ch;
    page[at + 1] = TextAttribute();
  } else {
    const int fh = m.font_height;
    const uint8_t* glyph = FontFor(m) + size_t(ch) * fh;
    const uint64_t fg = uint64_t(ResolveColour(-1)) * 0x0101010101010101ull;
    const int x0 = (column_ - 1) * m.cell_width;
    const int y0 = (row_ - 1) * m.cell_height;
    const int lines = std::min(m.cell_height, m.height - y0);
    for (int r = 0; r < lines; ++r) {
      uint8_t* p = page.data() + size_t(y0 + r) * m.width + x0;
      uint64_t bits = r < fh ? kSpread.masks[glyph[r]] & fg : 0;
      std::memcpy(p, &bits, 8);
      for (int extra = 8; extra < m.cell_width; ++extra) p[extra] = 0;
    }
  }
  if (column_ == m.columns)
    pending_wrap_ = true;
  else
    ++column_;
}

void Display::NewLine() {
  // A wrap still owed is dropped, so a line that exactly fills the row is followed by one line
  // advance, not two.
  pending_wrap_ = false;
  column_ = 1;
  if (row_ == mode_->rows)
    Scroll();
  else
    ++row_;
}

// The cursor is left to the callers, which stay on the last row. In text mode the freed row takes
// the current attribute, so it shows the current background.
void Display::Scroll() {
  const ModeInfo& m = *mode_;
  std::vector<uint8_t>& page = pages_[size_t(active_)];
  size_t line = m.text ? size_t(m.columns) * 2
                       : size_t(m.width) * m.cell_height;
  size_t keep = page.size() > line ? page.size() - line : 0;
  std::memmove(page.data(), page.data() + line, keep);
  if (text_) text_->ScrollUp(active_, m.cell_height);
  if (m.text) {
    uint8_t attr = TextAttribute();
    for (size_t i = keep; i < page.size(); i += 2) {
      page[i] = kTextBlank;
      page[i + 1] = attr;
    }
  } else {
    std::memset(page.data() + keep, 0, page.size() - keep);
  }
}

void Display::Print(std::string_view text, bool line_end) {
  if (!text_) {
    for (char c : text) PutChar(uint8_t(c));
  } else {
    // Each row's piece is a run, once drawn (a wrap or a scroll moves the
    // cells); the first continues the line printed last.
    const ModeInfo& m = *mode_;
    std::string piece;
    int piece_row = row_, piece_column = column_;
    bool first = true;
    // first is cleared even when the piece is empty. If a wrap is owed at the start, the text
    // lands on a new row and must not count as continuing the old one.
    auto flush = [&] {
      if (!piece.empty())
        text_->Add(active_, (piece_column - 1) * m.cell_width,
                   (piece_row - 1) * m.cell_height, m.cell_width,
                   m.cell_height, piece, first);
      piece.clear();
      first = false;
    };
    for (char c : text) {
      // Has to come before PutChar, which may scroll: the finished piece must be stored under its
      // old row first, so that ScrollUp is told of the move afterwards.
      if (pending_wrap_) flush();
      PutChar(uint8_t(c));
      if (piece.empty()) {
        piece_row = row_;
        // PutChar has already moved on, so the character stands one column back, or in the last
        // column when the cursor stayed there with a wrap pending.
        piece_column = pending_wrap_ ? m.columns : column_ - 1;
      }
      piece += c;
    }
    flush();
  }
  if (line_end) NewLine();
  if (!text.empty() || line_end) Touch();
}

void Display::Cls() {
  ClearPage(*mode_, pages_[size_t(active_)], TextAttribute());
  if (text_) text_->ClearPage(active_);
  row_ = column_ = 1;
  pending_wrap_ = false;
  Touch();
}

// A text page holds 4000 bytes, far fewer than the mode's width times height, so pixel writes
// would run past its end; the drawing methods call this first.
void Display::RequireGraphics() const {
  if (mode_->text) throw IllegalFunctionCall();
}

// Draws by integer steps along the longer axis. The visible range of steps is worked out first, so
// endpoints far off the screen do not lengthen the loop. Because the ends are sorted, a styled
// line looks the same whichever end is given first.
void Display::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   int32_t colour, uint16_t style) {
  RequireGraphics();
  const uint8_t c = ResolveColour(colour);
  const int64_t w = mode_->width, h = mode_->height;
  // From the left end; the upper one when both share a column.
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int64_t ax = x1, ay = y1;
  const int64_t dx = int64_t(x2) - ax;  // >= 0
  const int64_t dy = int64_t(y2) - ay;
  const int64_t ady = dy < 0 ? -dy : dy;
  const int64_t sy = dy < 0 ? -1 : 1;
  uint8_t* page = pages_[size_t(active_)].data();
  int n = 0;  // visible pixels so far: selects the mask bit
  // Off-screen pixels use up no mask bits: style 0xAAAA lights the first visible pixel and every
  // second one from there.
  auto plot = [&](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    if (style & (0x8000u >> (n & 15))) page[y * w + x] = c;
    ++n;
  };

  if (dx >= ady) {
    // x-major: pixel i at x = ax + i, y = ay + sy * round(i * ady / dx).
    if (ax >= w || int64_t(x2) < 0) return;
    const int64_t i0 = std::max<int64_t>(0, -ax);
    const int64_t i1 = std::min<int64_t>(dx, w - 1 - ax);
    // With dx 0, ady is 0 as well: a single point, which has to leave here because 2 * dx is the
    // divisor below.
    if (dx == 0) {
      plot(ax, ay);
      Touch();
      return;
    }
    if (dy == 0 && style == 0xFFFF) {
      if (ay >= 0 && ay < h)
        std::memset(page + ay * w + ax + i0, c, size_t(i1 - i0 + 1));
      Touch();
      return;
    }
    // numerator 2 * i * ady + dx over 2 * dx, kept as quotient + remainder.
    Int128 num = Int128(2) * i0 * ady + dx;
    // Starting at step i0 by division gives the same rows as stepping from the true end. For dx =
    // 4 and ady = 2 the quotients run 0, 1, 1, 2, 2, so halves round away from the start.
    int64_t q = int64_t(num / (2 * dx));
    int64_t r = int64_t(num % (2 * dx));
    for (int64_t i = i0; i <= i1; ++i) {
      plot(ax + i, ay + sy * q);
      r += 2 * ady;
      // One subtraction is enough: ady is at most dx, so a step adds no more than one divisor to
      // r.
      if (r >= 2 * dx) {
        r -= 2 * dx;
        ++q;
      }
    }
  } else {
    // y-major: pixel i at y = ay + sy * i, x = ax + round(i * dx / ady).
    int64_t i0, i1;
    // Steps whose row is on the screen. Going up from ay = 250 on 200 lines, steps 0 to 50 lie
    // below the screen, so i0 is 250 - 199 = 51.
    if (sy > 0) {
      i0 = std::max<int64_t>(0, -ay);
      i1 = std::min<int64_t>(ady, h - 1 - ay);
    } else {
      i0 = std::max<int64_t>(0, ay - (h - 1));
      i1 = std::min<int64_t>(ady, ay);
    }
    if (i0 > i1) return;
    if (dx == 0 && style == 0xFFFF) {
      if (ax >= 0 && ax < w)
        for (int64_t i = i0; i <= i1; ++i) page[(ay + sy * i) * w + ax] = c;
      Touch();
      return;
    }
    Int128 num = Int128(2) * i0 * dx + ady;
    int64_t q = int64_t(num / (2 * ady));
    int64_t r = int64_t(num % (2 * ady));
    for (int64_t i = i0; i <= i1; ++i) {
      plot(ax + q, ay + sy * i);
      r += 2 * dx;
      if (r >= 2 * ady) {
        r -= 2 * ady;
        ++q;
      }
    }
  }
  Touch();
}

// Each side is a Line of its own, so the style mask starts afresh at its first visible pixel
// instead of running on round the corners.
void Display::Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t colour, uint16_t style) {
  RequireGraphics();
  int32_t l = std::min(x1, x2), r = std::max(x1, x2);
  int32_t t = std::min(y1, y2), b = std::max(y1, y2);
  Line(l, t, r, t, colour, style);
  Line(l, b, r, b, colour, style);
  Line(l, t, l, b, colour, style);
  Line(r, t, r, b, colour, style);
}

void Display::FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int32_t colour) {
  RequireGraphics();
  const uint8_t c = ResolveColour(colour);
  const int32_t w = mode_->width, h = mode_->height;
  int32_t l = std::max(std::min(x1, x2), 0);
  int32_t r = std::min(std::max(x1, x2), w - 1);
  int32_t t = std::max(std::min(y1, y2), 0);
  int32_t b = std::min(std::max(y1, y2), h - 1);
  if (l > r || t > b) return;
  if (text_) text_->Cover(active_, {l, t, r - l + 1, b - t + 1});
  uint8_t* page = pages_[size_t(active_)].data();
  if (l == 0 && r == w - 1) {
    std::memset(page + size_t(t) * w, c, size_t(b - t + 1) * w);
  } else {
    for (int32_t y = t; y <= b; ++y)
      std::memset(page + size_t(y) * w + l, c, size_t(r - l + 1));
  }
  Touch();
}

void Display::SetPixel(int32_t x, int32_t y, int32_t colour) {
  RequireGraphics();
  if (x < 0 || y < 0 || x >= mode_->width || y >= mode_->height) return;
  PutPixel(x, y, ResolveColour(colour));
  Touch();
}

void Display::FloodFill(int32_t x, int32_t y, int32_t fill,
                        std::optional<int32_t> border) {
  RequireGraphics();
  const int w = mode_->width, h = mode_->height;
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const uint8_t f = ResolveColour(fill);
  const uint8_t edge = border ? ResolveColour(*border) : f;
  uint8_t* page = pages_[size_t(active_)].data();
  if (page[size_t(y) * w + x] == edge) return;

  // Scanline fill. With a border other than the fill colour, `seen` marks
  // filled pixels, so a region that already holds the fill colour is still
  // bounded only by the border; otherwise filled pixels are border pixels.
  const bool marks = edge != f;
  if (marks) fill_seen_.assign(size_t(w) * h, 0);
  fill_stack_.clear();
  fill_stack_.push_back(size_t(y) * w + x);
  auto open = [&](size_t at) {
    return page[at] != edge && !(marks && fill_seen_[at]);
  };
  while (!fill_stack_.empty()) {
    size_t at = fill_stack_.back();
    fill_stack_.pop_back();
    // A waiting seed may have been filled meanwhile by a run that came from another side.
    if (!open(at)) continue;
    const int row = int(at / w);
    const size_t base = size_t(row) * w;
    int left = int(at - base), right = left;
    while (left > 0 && open(base + left - 1)) --left;
    while (right < w - 1 && open(base + right + 1)) ++right;
    std::memset(page + base + left, f, size_t(right - left + 1));
    if (marks) std::memset(&fill_seen_[base + left], 1, size_t(right - left + 1));
    for (int ny : {row - 1, row + 1}) {
      if (ny < 0 || ny >= h) continue;
      const size_t nb = size_t(ny) * w;
      bool in_run = false;
      // One seed per open stretch is enough, since it is widened to both sides when it comes off
      // the stack. For a run over columns 3 to 9 with only column 6 closed in the next row, the
      // seeds are 3 and 7.
      for (int i = left; i <= right; ++i) {
        bool o = open(nb + i);
        if (o && !in_run) fill_stack_.push_back(nb + i);
        in_run = o;
      }
    }
  }
  Touch();
}

// Pixel positions count from 0, the rows and columns of CharAt and AttrAt from 1. The 0 returned
// outside the page is also a real attribute.
uint8_t Display::PixelAt(int page, int x, int y) const {
  if (mode_->text || page < 0 || page >= mode_->pages || x < 0 || y < 0 ||
      x >= mode_->width || y >= mode_->height)
    return 0;
  return pages_[size_t(page)][size_t(y) * mode_->width + size_t(x)];
}

uint8_t Display::CharAt(int page, int row, int column) const {
  if (!mode_->text || page < 0 || page >= mode_->pages || row < 1 ||
      column < 1 || row > mode_->rows || column > mode_->columns)
    return 0;
  return pages_[size_t(page)]
               [(size_t(row - 1) * mode_->columns + size_t(column - 1)) * 2];
}

uint8_t Display::AttrAt(int page, int row, int column) const {
  if (!mode_->text || page < 0 || page >= mode_->pages || row < 1 ||
      column < 1 || row > mode_->rows || column > mode_->columns)
    return 0;
  return pages_[size_t(page)]
               [(size_t(row - 1) * mode_->columns + size_t(column - 1)) * 2 +
                1];
}

int Display::PaletteRegister(int attribute) const {
  if (attribute < 0 || attribute >= mode_->colours)
    throw IllegalFunctionCall();
  if (mode_->colours == 256) {
    const Rgb& c = dac_[size_t(attribute)];
    return c.r << 16 | c.g << 8 | c.b;
  }
  return registers_[size_t(attribute)];
}

// Records text without drawing it. A character counts when the middle of its cell is on the
// screen, so the piece handed on may be cut at both ends.
void Display::AnnotateText(int64_t x, int64_t y, int cell_width,
                           int cell_height, std::string_view text) {
  if (!text_ || text.empty() || cell_width <= 0 || cell_height <= 0) return;
  const int64_t mid_y = y + cell_height / 2;
  if (mid_y < 0 || mid_y >= mode_->height) return;
  // The characters whose middle is on the screen, first to last.
  const int64_t n = int64_t(text.size());
  const int64_t mid = cell_width / 2;
  int64_t first = 0, last = n - 1;
  // Rounded up: with x = -20 and 8-pixel cells the first middle is at -16, so first is (16 + 7) /
  // 8 = 2, the character whose middle is at 0.
  if (x + mid < 0) first = (-(x + mid) + cell_width - 1) / cell_width;
  if (x + cell_width * last + mid >= mode_->width)
    last = (mode_->width - 1 - mid - x) / cell_width;
  // Division truncates towards zero, so this case can slip past the range test below: x = 317 on a
  // width of 320 with 8-pixel cells gives -2 / 8 = 0 for last, though the middle is at 321.
  if (x + mid > mode_->width - 1) return;
  if (first > last) return;
  text_->Add(active_, int(x + cell_width * first), int(y), cell_width,
             cell_height,
             text.substr(size_t(first), size_t(last - first + 1)), false);
}

void Display::KeepText(PortKey, bool on) {
  if (!on) {
    text_.reset();
  } else if (!text_) {
    text_.emplace();
    text_->Reset(mode_->pages);
  }
}

void Display::FillSource(FrameSource& out) const {
  out.mode = mode_;
  const std::vector<uint8_t>& page = pages_[size_t(visible_)];
  out.page.assign(page.begin(), page.end());
  out.registers = registers_;
  out.dac = dac_;
}

// A latched picture is older than the visible page, so it goes out first. Raising generation_ then
// tells a caller that watches it to come back for the current page.
void Display::TakeFrame(PortKey, FrameSource& out) {
  if (latched_) {
    out.mode = latch_.mode;
    out.page.assign(latch_.page.begin(), latch_.page.end());
    out.registers = latch_.registers;
    out.dac = latch_.dac;
    latched_ = false;
    // The visible page is still to be shown.
    ++generation_;
  } else {
    FillSource(out);
  }
  visible_touched_ = false;
}

// Gives what TakeFrame would hand out, but leaves the latch and the flags as they are, so the
// frame can still be taken.
void Display::PeekFrame(PortKey, FrameSource& out) const {
  if (latched_) {
    out.mode = latch_.mode;
    out.page.assign(latch_.page.begin(), latch_.page.end());
    out.registers = latch_.registers;
    out.dac = latch_.dac;
  } else {
    FillSource(out);
  }
}

void RenderFrame(const FrameSource& frame, bool blink_on, Image& out) {
  const ModeInfo& m = frame.mode ? *frame.mode : *FindMode(0);
  out.width = m.width;
  out.height = m.height;
  out.colours = m.colours;
  out.palette.fill(Rgb{});
  switch (m.palette) {
    case Palette::kDac256:
      out.palette = frame.dac;
      break;
    case Palette::kMono4:
      for (int i = 0; i < 4; ++i) {
        // Blinking in mode 10 is done in the palette alone: attribute 2 holds display colour 3
        // after a mode set, so it is 0xAA in one phase and 0 in the other. The limit of 8 keeps
        // the lookup inside the table.
        uint8_t v = kMonoLevels[std::min<int>(frame.registers[i], 8)]
                               [blink_on ? 0 : 1];
        out.palette[i] = Rgb{v, v, v};
      }
      break;
    case Palette::kTwoColour:
      out.palette[0] = Rgb{0, 0, 0};
      out.palette[1] = Rgb{0xFF, 0xFF, 0xFF};
      break;
    case Palette::kEga16:
    case Palette::kCga4:
      for (int i = 0; i < m.colours; ++i)
        out.palette[i] = EgaColour(frame.registers[i]);
      break;
  }
  const size_t size = size_t(m.width) * m.height;
  if (!m.text) {
    out.pixels.assign(frame.page.begin(), frame.page.end());
    out.pixels.resize(size, 0);
    return;
  }
  out.pixels.resize(size);
  const uint8_t* font = FontFor(m);
  const int fh = m.font_height;
  for (int row = 0; row < m.rows; ++row) {
    for (int col = 0; col < m.columns; ++col) {
      size_t at = (size_t(row) * m.columns + col) * 2;
      uint8_t ch = at + 1 < frame.page.size() ? frame.page[at] : kTextBlank;
      uint8_t attr =
          at + 1 < frame.page.size() ? frame.page[at + 1] : kTextDefaultAttr;
      uint8_t fg = attr & 15, bg = (attr >> 4) & 7;
      // In the off phase the character takes the background colour, so it vanishes while its cell
      // stays.
      if ((attr & 0x80) && !blink_on) fg = bg;
      // Glyphs are eight pixels wide in a nine-pixel cell. Codes 0xC0 to 0xDF repeat their last
      // pixel in the ninth, so horizontal lines join across cells; other codes get background
      // there.
      const bool line_graphics = ch >= 0xC0 && ch <= 0xDF;
      for (int r = 0; r < m.cell_height; ++r) {
        uint8_t bits = r < fh ? font[size_t(ch) * fh + r] : 0;
        uint8_t* p = out.pixels.data() +
                     size_t(row * m.cell_height + r) * m.width +
                     size_t(col) * m.cell_width;
        for (int i = 0; i < 8; ++i) p[i] = (bits & (0x80 >> i)) ? fg : bg;
        for (int i = 8; i < m.cell_width; ++i)
          p[i] = (line_graphics && (bits & 1)) ? fg : bg;
      }
    }
  }
}

}  // namespace platform
