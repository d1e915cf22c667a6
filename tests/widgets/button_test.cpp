#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/widgets/picture.h"
#include "widgets/widgets.h"

namespace widgets {
namespace {

using namespace widgets::test;

using widgets::DrawButton;

constexpr uint8_t kBack = kCyan;

void Draw(platform::Display& d, const Button& b) {
  DrawButton(d, b.x, b.y, b.pressed, b.caption, b.outline);
}

TEST(DrawButton, MatchesThePixelModel) {
  const Button cases[] = {
      {"raised, no outline (designer)", 100, 50, 0, "OK", 7},
      {"raised, outline", 100, 50, 0, "OK", 1},
      {"pressed 1", 100, 50, 1, "OK", 1},
      {"pressed -1", 100, 50, -1, "OK", 0},
      {"pressed 5, outline -1", 100, 50, 5, "Cancel", -1},
      {"empty caption: 53 x 24", 300, 200, 0, "", 1},
      {"caption widens by 8 per character", 10, 300, 0, "Sixteen letters!",
       1},
      {"cut by the right edge", 600, 10, 0, "Wide button", 1},
      {"cut by the bottom edge", 20, 340, 1, "Low", 1},
      {"cut by the top and left edges", -34, -10, 0, "Up left", 1},
      {"upper half codes", 200, 120, 0, "\xae\xdb\xaf", 1},
  };
  for (const auto& b : cases) {
    SCOPED_TRACE(b.name);
    auto display = Mode9(kBack);
    Draw(display, b);
    EXPECT_TRUE(SamePicture(Snapshot(display), ExpectedButton(b, kBack)));
  }
}

// Where the edges meet: the dark colour wins at three pixels top right and
// two bottom left; the outline leaves the four corner pixels alone.
TEST(DrawButton, CornerPixels) {
  auto display = Mode9(kBack);
  DrawButton(display, 10, 10, 0, "", 1);  // right = 62, bottom = 33
  const Picture p = Snapshot(display);
  struct {
    int x, y;
    uint8_t colour;
  } pixels[] = {
      {10, 10, kBack}, {62, 10, kBack}, {10, 33, kBack}, {62, 33, kBack},
      {11, 10, kBlack},    {10, 11, kBlack},    {11, 11, kBlack},
      {61, 32, kBlack},    {60, 12, kDarkGrey}, {60, 13, kDarkGrey},
      {59, 13, kDarkGrey}, {59, 12, kWhite},    {12, 31, kDarkGrey},
      {13, 31, kDarkGrey}, {12, 30, kWhite},    {13, 30, kWhite},
      {14, 30, kLightGrey}, {58, 30, kLightGrey}, {59, 30, kDarkGrey},
      {58, 14, kLightGrey},
  };
  for (const auto& px : pixels)
    EXPECT_EQ(int(p.At(px.x, px.y)), int(px.colour))
        << "at (" << px.x << ", " << px.y << ")\n"
        << HexBlock(p, 8, 8, 57, 28);
}

// Far-off and huge buttons: coordinates computed wide, only the screen part
// drawn, no overflow.
TEST(DrawButton, FarAndHugeButtons) {
  const int64_t n = 10'000'000;
  std::string huge(n, 'M');
  for (int64_t i = 0; i < n; i += 7) huge[size_t(i)] = 'i';
  const Button cases[] = {
      {"x = 32700", 32700, 50, 0, "OK", 1},
      {"y = 32760", 10, 32760, 0, "OK", 1},
      {"ten thousand characters", 0, 100, 0, std::string(10'000, 'W'), 1},
      {"ten million characters, left of the screen",
       int32_t(-8 * (n - 40) - 26), 60, 0, huge, 1},
      {"ten million characters from column 5", 5, 60, 1, huge, 1},
      {"x at the top of the range", INT32_MAX, 60, 0, huge, 1},
      {"x and y at the bottom of the range", INT32_MIN, INT32_MIN, 0, "OK",
       1},
  };
  for (const auto& b : cases) {
    SCOPED_TRACE(b.name);
    auto display = Mode9(kBack);
    Draw(display, b);
    EXPECT_TRUE(SamePicture(Snapshot(display), ExpectedButton(b, kBack)));
  }
}

// The interpreter's road for the designer's 35-byte record: BUTTON at
// (100, 50), not pressed, caption OK, outline 7, on the cyan screen. The
// whole screen, against a picture written out from the button's geometry.
TEST(DrawButton, DesignerRecordWholeScreen) {
  platform::Display display;
  display.SetMode(9);
  display.FloodFill(0, 0, kCyan);
  DrawButton(display, 100, 50, 0, "OK", 7);

  Picture expected(640, 350, kCyan);
  expected.Fill(102, 52, 166, 71, kLightGrey);  // face
  expected.Fill(102, 52, 166, 53, kWhite);      // light top
  expected.Fill(102, 52, 103, 71, kWhite);      // light left
  expected.Fill(102, 71, 166, 71, kDarkGrey);   // dark bottom
  expected.Fill(166, 52, 166, 71, kDarkGrey);   // dark right, outer
  expected.Fill(165, 53, 165, 70, kDarkGrey);   // dark right, inner
  // "OK" in the ROM glyphs, columns 126 to 141, rows 58 to 65.
  const char* letters[8] = {
      "7770007770007700",  //
      "7700700777007700",  //
      "7007770077007007",  //
      "7007770077000077",  //
      "7007770077007007",  //
      "7700700777007700",  //
      "7770007770007700",  //
      "7777777777777777",  //
  };
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 16; ++k)
      if (letters[r][k] == '0') expected.Set(126 + k, 58 + r, kBlack);
  EXPECT_TRUE(SamePicture(Snapshot(display), expected));
}

}  // namespace
}  // namespace widgets
