// What the monitor shows: frame latching across page flips and the
// rendering of pages through the palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/palette.h"
#include "platform/port/host_port.h"
#include "tests/support/pixels.h"

namespace platform {
namespace {

using test_support::Block;
using test_support::DumpImage;

uint8_t FramePixel(const FrameSource& f, int x, int y) {
  return f.page[size_t(y) * f.mode->width + x];
}

TEST(DisplayFrames, GenerationMovesOnlyForWhatIsShown) {
  Display d;
  d.SetMode(9);
  uint64_t g = platform::DisplayPort(d).generation();
  d.SetPixel(1, 1, 3);
  EXPECT_GT(platform::DisplayPort(d).generation(), g);
  d.SetPages(1, 0);  // only the active page changes
  g = platform::DisplayPort(d).generation();
  d.FilledBox(0, 0, 100, 100, 4);
  d.Print("hidden", true);
  d.Cls();
  EXPECT_EQ(platform::DisplayPort(d).generation(), g);
  d.SetPages(1, 1);
  EXPECT_GT(platform::DisplayPort(d).generation(), g);
  g = platform::DisplayPort(d).generation();
  d.SetColor({}, 9);  // palette register 0 shows at once
  EXPECT_GT(platform::DisplayPort(d).generation(), g);
}

TEST(DisplayFrames, PageDrawnWhileVisibleThenHiddenIsTheFrame) {
  Display d;
  d.SetMode(9);
  FrameSource f;
  platform::DisplayPort(d).TakeFrame(f);
  d.SetPages(1, 1);
  d.FilledBox(0, 0, 9, 9, 5);
  d.SetPages(0, 0);  // hidden again within the same refresh
  EXPECT_TRUE(platform::DisplayPort(d).latched());

  FrameSource peek;
  platform::DisplayPort(d).PeekFrame(peek);
  EXPECT_EQ(FramePixel(peek, 5, 5), 5);
  EXPECT_TRUE(platform::DisplayPort(d).latched());  // peeking keeps it

  uint64_t g = platform::DisplayPort(d).generation();
  platform::DisplayPort(d).TakeFrame(f);
  EXPECT_EQ(FramePixel(f, 5, 5), 5);
  EXPECT_FALSE(platform::DisplayPort(d).latched());
  EXPECT_GT(platform::DisplayPort(d).generation(),
            g);  // page 0 is still to be shown
  platform::DisplayPort(d).TakeFrame(f);
  EXPECT_EQ(FramePixel(f, 5, 5), 0);
}

TEST(DisplayFrames, NoLatchWithoutDrawingSinceShown) {
  Display d;
  d.SetMode(9);
  d.SetPages(1, 1);
  d.FilledBox(0, 0, 9, 9, 5);
  FrameSource f;
  platform::DisplayPort(d).TakeFrame(f);  // the drawing has been seen
  d.SetPages(0, 0);
  EXPECT_FALSE(platform::DisplayPort(d).latched());
  platform::DisplayPort(d).TakeFrame(f);
  EXPECT_EQ(FramePixel(f, 5, 5), 0);

  // Drawing on a hidden page and flipping to it latches nothing either.
  d.SetPages(1, 0);
  d.FilledBox(0, 0, 9, 9, 6);
  d.SetPages(1, 1);
  EXPECT_FALSE(platform::DisplayPort(d).latched());
  platform::DisplayPort(d).TakeFrame(f);
  EXPECT_EQ(FramePixel(f, 5, 5), 6);
}

TEST(DisplayFrames, LatchKeepsItsModeAndPalette) {
  Display d;
  d.Print("hi", false);  // text mode, visible
  d.SetMode(9);
  d.SetColor({}, 63);
  FrameSource f;
  platform::DisplayPort(d).TakeFrame(f);
  ASSERT_NE(f.mode, nullptr);
  EXPECT_EQ(f.mode->number, 0);
  EXPECT_EQ(f.page[0], 'h');
  platform::DisplayPort(d).TakeFrame(f);
  EXPECT_EQ(f.mode->number, 9);
  EXPECT_EQ(f.registers[0], 63);

  // Copying into the visible page replaces what it showed.
  d.SetPixel(0, 0, 7);
  d.SetPages(1, 0);
  d.CopyPage(1, 0);
  EXPECT_TRUE(platform::DisplayPort(d).latched());
  platform::DisplayPort(d).DropLatch();
  EXPECT_FALSE(platform::DisplayPort(d).latched());
  platform::DisplayPort(d).PeekFrame(f);
  EXPECT_EQ(FramePixel(f, 0, 0), 0);
}

TEST(DisplayRender, EgaColourSpace) {
  EXPECT_EQ(EgaColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(EgaColour(1), (Rgb{0, 0, 0xAA}));
  EXPECT_EQ(EgaColour(20), (Rgb{0xAA, 0x55, 0}));  // brown
  EXPECT_EQ(EgaColour(56), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(EgaColour(62), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(EgaColour(63), (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(DisplayRender, PalettesPerMode) {
  struct Case {
    int mode;
    int colours;
    std::vector<Rgb> first;
  };
  const Case cases[] = {
      {9, 16, {{0, 0, 0}, {0, 0, 0xAA}, {0, 0xAA, 0}, {0, 0xAA, 0xAA}}},
      {1, 4, {{0, 0, 0}, {0, 0xAA, 0xAA}, {0xAA, 0, 0xAA}, {0xFF, 0xFF, 0xFF}}},
      {2, 2, {{0, 0, 0}, {0xFF, 0xFF, 0xFF}}},
      {10, 4, {{0, 0, 0}, {0xAA, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}}},
      {13, 256, {{0, 0, 0}, {0, 0, 0xAA}, {0, 0xAA, 0}}},
      {0, 16, {{0, 0, 0}, {0, 0, 0xAA}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Display d;
    d.SetMode(c.mode);
    FrameSource f;
    platform::DisplayPort(d).TakeFrame(f);
    Image img;
    RenderFrame(f, true, img);
    EXPECT_EQ(img.width, d.mode().width);
    EXPECT_EQ(img.height, d.mode().height);
    EXPECT_EQ(img.colours, c.colours);
    EXPECT_EQ(img.pixels.size(), size_t(img.width) * img.height);
    for (size_t i = 0; i < c.first.size(); ++i)
      EXPECT_EQ(img.palette[i], c.first[i]) << "entry " << i;
  }
  // Mode 13: the last default entries are black; a middle one scaled.
  Display d;
  d.SetMode(13);
  FrameSource f;
  platform::DisplayPort(d).TakeFrame(f);
  Image img;
  RenderFrame(f, true, img);
  const uint8_t* dac = palette::kDefaultDac256 + 3 * 40;
  EXPECT_EQ(img.palette[40].r, uint8_t((dac[0] * 255 + 31) / 63));
  EXPECT_EQ(img.palette[40].g, uint8_t((dac[1] * 255 + 31) / 63));

  // Mode 9 background register in the picture, and a blinking mono colour.
  d.SetMode(9);
  d.SetColor({}, 1);
  platform::DisplayPort(d).TakeFrame(f);
  RenderFrame(f, true, img);
  EXPECT_EQ(img.palette[0], (Rgb{0, 0, 0xAA}));
  d.SetMode(10);
  d.SetColor({}, 3);  // on, blinking to off
  platform::DisplayPort(d).TakeFrame(f);
  RenderFrame(f, true, img);
  EXPECT_EQ(img.palette[0], (Rgb{0xAA, 0xAA, 0xAA}));
  RenderFrame(f, false, img);
  EXPECT_EQ(img.palette[0], (Rgb{0, 0, 0}));
}

// The 9x16 picture of one text cell as hex digits.
std::vector<std::string> CellPicture(uint8_t ch, int fg, int bg, bool ninth) {
  std::vector<std::string> rows;
  for (int r = 0; r < 16; ++r) {
    uint8_t bits = fonts::kVga8x16[ch * 16 + r];
    std::string s;
    for (int i = 0; i < 8; ++i)
      s += test_support::PixelText((bits & (0x80 >> i)) ? fg : bg);
    s += test_support::PixelText(ninth && (bits & 1) ? fg : bg);
    rows.push_back(s);
  }
  return rows;
}

TEST(DisplayRender, TextCellsAndTheNinthColumn) {
  // Line-drawing codes repeat their eighth column; others leave it blank.
  ASSERT_NE(fonts::kVga8x16[0xC4 * 16 + 7] & 1, 0);
  ASSERT_NE(fonts::kVga8x16[0xB1 * 16 + 0] & 1, 0);
  Display d;
  d.SetColor(14, 1);
  d.Locate(3, 2);
  d.Print("\xC4\xB1", false);
  d.SetColor(28, 4);  // blinking light red on red
  d.Print("A", false);
  FrameSource f;
  platform::DisplayPort(d).TakeFrame(f);
  Image img;
  RenderFrame(f, true, img);
  EXPECT_EQ(DumpImage(img, 9, 32, 9, 16), Block(CellPicture(0xC4, 14, 1, true)));
  EXPECT_EQ(DumpImage(img, 18, 32, 9, 16), Block(CellPicture(0xB1, 14, 1, false)));
  EXPECT_EQ(DumpImage(img, 27, 32, 9, 16), Block(CellPicture('A', 12, 4, false)));
  EXPECT_EQ(DumpImage(img, 0, 0, 9, 2), Block({"000000000", "000000000"}));
  RenderFrame(f, false, img);  // blink phase off: the foreground hides
  EXPECT_EQ(DumpImage(img, 27, 32, 9, 16),
            Block(std::vector<std::string>(16, "444444444")));
  EXPECT_EQ(DumpImage(img, 9, 32, 9, 16), Block(CellPicture(0xC4, 14, 1, true)));
}

}  // namespace
}  // namespace platform
