// The PC display adapter: modes, pages, palette registers, text cursor and
// the drawing primitives. Pages hold colour indices (graphics modes) or
// character/attribute pairs (text mode); the palette is applied only when a
// frame is composed for a host.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "imaging/image.h"
#include "platform/port_key.h"
#include "platform/shown_text.h"

namespace platform {

// The adapter refused an operation (bad mode, page, colour or position).
class IllegalFunctionCall : public std::runtime_error {
 public:
  IllegalFunctionCall() : std::runtime_error("Illegal function call") {}
};

// How a mode's attributes become colours on the monitor.
enum class Palette {
  kEga16,      // 16 palette registers holding EGA display colours 0-63
  kCga4,       // background register and one of two fixed 3-colour sets
  kMono4,      // 4 registers holding monochrome display colours 0-8
  kTwoColour,  // black and white
  kDac256,     // 256 DAC entries
};

// What COLOR's second value (the background) sets in a mode.
enum class Background {
  kNone,        // no second value
  kAttribute,   // text: the attribute's background; no register
  kRegisterOf,  // register 0 takes the default colour of attribute n
  kRegister,    // register 0 takes display colour n itself
  kCgaPalette,  // the first value is the background (register 0), the
                // second picks colour set 0 or 1 (by its low bit)
};

struct ModeInfo {
  int number;
  int width, height;            // pixels; text mode: the rendered picture
  int columns, rows;            // text grid
  int cell_width, cell_height;  // pixels of one character cell
  int colours;                  // attributes: 2, 4, 16 or 256
  int pages;
  bool text;                    // character mode (pages hold char/attr)
  int font_height;              // 8, 14 or 16
  // The colour model.
  Palette palette;
  int foreground_last;    // COLOR's first value: 0 to this (-1: COLOR fails)
  int background_last;    // COLOR's second value: 0 to this
  Background background;  // what the second value sets
  bool blinks;            // the picture changes with the blink phase
};

// nullptr when the adapter has no such mode.
const ModeInfo* FindMode(int number);

using imaging::Rgb;

// A picture as the monitor shows it: one colour index per pixel and the
// colours those indices stand for.
struct Image {
  int width = 0, height = 0;
  int colours = 0;  // how many palette entries are in use
  std::vector<uint8_t> pixels;
  std::array<Rgb, 256> palette{};
  uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  imaging::IndexedView View() const {
    return {width, height, size_t(width), pixels.data()};
  }
};

// What a frame is made of: the page contents and state needed to turn it
// into an Image (text mode is rendered from cells).
struct FrameSource {
  const ModeInfo* mode = nullptr;
  std::vector<uint8_t> page;         // copy of the page memory
  std::array<uint8_t, 16> registers{};  // attribute -> display colour (16-colour modes)
  std::array<Rgb, 256> dac{};           // 256-colour mode
};

class Display {
 public:
  Display();  // mode 0, 80x25 text, light grey on black

  const ModeInfo& mode() const { return *mode_; }
  int active_page() const { return active_; }
  int visible_page() const { return visible_; }

  // Another mode (or other pages) clears every page and resets palette,
  // colours, cursor and pages (to 0 unless given). The current mode with the
  // current pages changes nothing. Unknown modes, pages above the last:
  // IllegalFunctionCall.
  void SetMode(int mode, std::optional<int> active = {},
               std::optional<int> visible = {});
  // Selects active and visible page within the current mode; no clearing.
  void SetPages(int active, int visible);
  void CopyPage(int from, int to);

  // Foreground and background as the mode's colour model defines them
  // (mode 9: background is a display colour 0-63 given to palette register
  // 0; mode 0: foreground 0-31, 16-31 blinking, background 0-15).
  void SetColor(std::optional<int> foreground, std::optional<int> background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // 1-based text position; outside the grid: IllegalFunctionCall.
  void Locate(int row, int column);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }

  // Text at the cursor in the foreground colour; wraps at the last column
  // (a text that exactly fills a row adds no empty row) and scrolls when a
  // line end happens on the last row. Every byte is drawn as its glyph.
  void Print(std::string_view text, bool line_end);
  // Colour 0 everywhere (text mode: blanks in the current colours), cursor
  // to row 1, column 1.
  void Cls();

  // Colour -1 is the foreground; otherwise the low 8 bits, values above the
  // mode's last colour drawn as that colour. Coordinates may lie anywhere;
  // what is off the screen is clipped. The style mask applies from the left
  // end (the upper one when both ends share a column), bit 15 first, and
  // restarts at the first visible pixel when clipping cuts the line. In
  // text mode these pixel operations fail with IllegalFunctionCall.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
            uint16_t style = 0xFFFF);
  void Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour,
           uint16_t style = 0xFFFF);
  void FilledBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 int32_t colour);
  void SetPixel(int32_t x, int32_t y, int32_t colour);
  // Fills the region around (x, y) bounded by the border colour (default:
  // the fill colour).
  void FloodFill(int32_t x, int32_t y, int32_t fill,
                 std::optional<int32_t> border = {});

  // Colour index at a pixel of a page (graphics modes); 0 off the screen.
  uint8_t PixelAt(int page, int x, int y) const;
  // Character and attribute of a text cell (text mode), 1-based.
  uint8_t CharAt(int page, int row, int column) const;
  uint8_t AttrAt(int page, int row, int column) const;
  // The display colour an attribute shows: EGA 64-colour space (mode 10:
  // mono display colour 0-8), or in mode 13 the DAC entry as 0xRRGGBB.
  // Attributes outside the mode: IllegalFunctionCall.
  int PaletteRegister(int attribute) const;

  // A caption drawn at (x, y) in cells of `cell_width` x `cell_height`
  // pixels (the widgets' big letters, window titles, button texts), for
  // the kept text (see shown_text.h); nothing when no text is kept.
  // Characters whose cell's middle lies off the screen are left out.
  void AnnotateText(int64_t x, int64_t y, int cell_width, int cell_height,
                    std::string_view text);

  // The frames (what the eye sees) are the host's: see DisplayPort
  // (platform/port/host_port.h) for what these do.
  uint64_t generation(PortKey) const { return generation_; }
  bool latched(PortKey) const { return latched_; }
  void TakeFrame(PortKey, FrameSource& out);
  void PeekFrame(PortKey, FrameSource& out) const;
  void DropLatch(PortKey) { latched_ = false; }
  // The kept text: see DisplayPort.
  void KeepText(PortKey, bool on);
  const ShownText* shown_text(PortKey) const {
    return text_ ? &*text_ : nullptr;
  }

 private:

  // (implementation state; see display.cpp)
  void Reset(const ModeInfo& mode, int active, int visible);
  void Touch();                                   // drawing on the active page
  void LatchBeforeVisibleChange();
  uint8_t ResolveColour(int32_t colour) const;
  void PutPixel(int32_t x, int32_t y, uint8_t c);  // clipped, active page
  void PutChar(uint8_t ch);
  void NewLine();
  void Scroll();
  uint8_t TextAttribute() const;  // text mode: from foreground/background
  void RequireGraphics() const;   // pixel operations fail in text mode
  void FillSource(FrameSource& out) const;  // the visible page as it is

  const ModeInfo* mode_;
  std::vector<std::vector<uint8_t>> pages_;
  int active_ = 0, visible_ = 0;
  int foreground_ = 7, background_ = 0;
  int palette_select_ = 1;  // mode 1 palette 0/1
  int row_ = 1, column_ = 1;
  bool pending_wrap_ = false;  // last column written; next char wraps
  std::array<uint8_t, 16> registers_{};
  std::array<Rgb, 256> dac_{};
  uint64_t generation_ = 0;
  bool visible_touched_ = false;  // visible page drawn on since shown/taken
  bool latched_ = false;
  FrameSource latch_;
  std::vector<uint8_t> fill_seen_;  // flood fill scratch, one per pixel
  std::vector<size_t> fill_stack_;
  std::optional<ShownText> text_;  // the kept text (none: not kept)
};

// Turns a frame into the picture the monitor shows. `blink_on`: the phase of
// blinking text (headless pictures use true).
void RenderFrame(const FrameSource& frame, bool blink_on, Image& out);

// The EGA 64-colour space: bits r g b R G B (5..0).
Rgb EgaColour(int display_colour);

}  // namespace platform
