// Indexed pictures: where two differ, and PNG files that give back the
// indices and palette they were written with.
#include "imaging/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/png/png_file.h"
#include "tests/support/temp_dir.h"

namespace imaging {
namespace {

// Checks the rectangle that bounds the differences between two pictures, then writes small
// paletted PNGs and reads them back. The round trip compares size, palette and indices, and
// BitDepth reads the depth straight from the file's header, which the decoded picture would not
// reveal. Failed reads and writes must tell a file that could not be opened from one that opened
// but could not be used.
TEST(ImageTest, ChangedRectHoldsEveryDifferenceAndNoMore) {
  constexpr int kW = 7, kH = 5;
  struct Case {
    std::vector<std::pair<int, int>> changed;  // (x, y)
    Rect want;
  };
  // For changes at (5,1) and (1,3), x runs 1 to 5 and y 1 to 3, giving {1, 1, 5, 3}, though its
  // top left pixel did not change. No change gives the empty rectangle.
  const Case cases[] = {
      {{}, {}},
      {{{3, 2}}, {3, 2, 1, 1}},
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{6, 4}}, {6, 4, 1, 1}},
      {{{5, 1}, {1, 3}}, {1, 1, 5, 3}},
      {{{0, 2}, {6, 2}}, {0, 2, 7, 1}},
      {{{0, 0}, {6, 4}}, {0, 0, 7, 5}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> a(kW * kH, 3), b = a;
    std::vector<uint32_t> wa(kW * kH, 0xFF00AAAAu), wb = wa;
    for (auto [x, y] : c.changed) {
      b[size_t(y * kW + x)] = 9;
      wb[size_t(y * kW + x)] = 0xFFFFFFFFu;
    }
    // The same changes go through both pixel types, palette indices and 32-bit colours.
    EXPECT_EQ(ChangedRect(a.data(), b.data(), kW, kH), c.want);
    EXPECT_EQ(ChangedRect(wa.data(), wb.data(), kW, kH), c.want);
  }
  EXPECT_TRUE(Rect{}.empty());
  EXPECT_EQ(Argb({0xAA, 0x55, 0x01}), 0xFFAA5501u);
}

// A file's bit depth, from its header.
int BitDepth(const std::string& path) {
  // The depth is byte 24 of a PNG: 8 bytes of signature, 8 of chunk length and type, then 4 each
  // of width and height.
  std::string bytes(25, '\0');
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return n == bytes.size() ? uint8_t(bytes[24]) : -1;
}

TEST(PngTest, PalettedRoundTripOfEveryDepth) {
  test_support::TempDir dir;
  struct Case {
    int colours;
    IndexDepth depth;
    int bits;
  };
  // Packed files take the smallest of 1, 2, 4 or 8 bits that holds the highest index, so 4 colours
  // fit 2 bits and 5 need 4. kByte stays at 8 however few the colours.
  const Case cases[] = {
      {1, IndexDepth::kPacked, 1},  {2, IndexDepth::kPacked, 1},
      {3, IndexDepth::kPacked, 2},  {4, IndexDepth::kPacked, 2},
      {5, IndexDepth::kPacked, 4},  {16, IndexDepth::kPacked, 4},
      {17, IndexDepth::kPacked, 8}, {256, IndexDepth::kPacked, 8},
      {2, IndexDepth::kByte, 8},    {16, IndexDepth::kByte, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, "
                                    << c.bits << " bits");
    // 13 x 3 indices in rows of 16: the view's stride, not its width.
    std::vector<uint8_t> memory(16 * 3, 0xEE);
    // The remainder keeps each index inside the palette. Columns 13 to 15 keep 0xEE, so a writer
    // that ignored the stride would pick them up in the second row.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 13; ++x)
        memory[size_t(y * 16 + x)] = uint8_t((x * 7 + y) % c.colours);
    std::vector<Rgb> palette;
    for (int i = 0; i < c.colours; ++i)
      palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    const std::string path = (dir / "p.png").string();
    ASSERT_TRUE(WritePalettedPng(path, {13, 3, 16, memory.data()}, palette,
                                 c.depth).ok());
    EXPECT_EQ(BitDepth(path), c.bits);
    PalettedImage back;
    ASSERT_TRUE(ReadPalettedPng(path, back).ok());
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.palette, palette);
    // The picture read back has no padding: row 1 starts at 13 there and at 16 in memory.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 13; ++x)
        EXPECT_EQ(back.indices[size_t(y * 13 + x)], memory[size_t(y * 16 + x)]);
  }
}

TEST(PngTest, FailuresSayWhetherTheFileOpened) {
  test_support::TempDir dir;
  const uint8_t index = 0;
  const Rgb black{};
  PngResult r = WritePalettedPng("/nonexistent-dir/x.png", {1, 1, 1, &index},
                                 {&black, 1}, IndexDepth::kByte);
  EXPECT_EQ(r.kind, PngResult::kCannotOpen);
  EXPECT_EQ(r.cause, "No such file or directory");
  // With no pixels and no size given, the failed open must still be what is reported.
  r = WriteRgbPng("/nonexistent-dir/x.png", nullptr, 0, 0);
  EXPECT_EQ(r.kind, PngResult::kCannotOpen);
  dir.Write("not.png", "hello, this is not a picture\n");
  PalettedImage image;
  r = ReadPalettedPng((dir / "not.png").string(), image);
  EXPECT_EQ(r.kind, PngResult::kFailed);
  EXPECT_EQ(r.cause, "Not a PNG file");
  const uint32_t white = 0xFFFFFFFFu;
  // A valid PNG that opens and decodes, but has no palette to give back.
  ASSERT_TRUE(WriteRgbPng((dir / "rgb.png").string(), &white, 1, 1).ok());
  r = ReadPalettedPng((dir / "rgb.png").string(), image);
  EXPECT_EQ(r.kind, PngResult::kFailed);
  EXPECT_EQ(r.cause, "not a paletted image");
}

}  // namespace
}  // namespace imaging
