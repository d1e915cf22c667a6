/*
 * Checks WritePng and ReadPng against each other through files in a temporary directory, then
 * checks how they fail. Images go out and come back with the same size, pixel indices and palette,
 * and a file that cannot be written or read raises platform::HostFailure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/png_file.h"
#include "platform/host.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

// A file in a directory of its own for the running test.
class PngTest : public ::testing::Test {
 protected:
  // Only builds the path; the file exists once a test writes it.
  std::string TempPath(const std::string& name) {
    return (dir_ / name).string();
  }
  test_support::TempDir dir_;
};

TEST_F(PngTest, RoundTripKeepsIndicesAndPalette) {
  for (int colours : {2, 16, 256}) {
    platform::Image image;
    image.width = 37;  // odd width: rows are not padded
    image.height = 5;
    image.colours = colours;
    for (int i = 0; i < colours; ++i)
      image.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    // 13 shares no factor with 2, 16 or 256, so no index repeats until all have been used. With
    // 256 colours the 185 pixels hold 185 different indices, 255 among them.
    for (int i = 0; i < image.width * image.height; ++i)
      image.pixels.push_back(uint8_t((i * 13) % colours));
    std::string path = TempPath("round_" + std::to_string(colours) + ".png");
    WritePng(image, path);
    platform::Image back = ReadPng(path);
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.colours, colours);
    EXPECT_EQ(back.pixels, image.pixels);
    for (int i = 0; i < colours; ++i)
      EXPECT_EQ(back.palette[size_t(i)], image.palette[size_t(i)]) << i;
  }
}

TEST_F(PngTest, PaletteCoversEveryIndexUsed) {
  platform::Image image;
  image.width = 2;
  image.height = 1;
  image.colours = 2;
  image.pixels = {0, 9};
  std::string path = TempPath("cover.png");
  WritePng(image, path);
  // Index 9 lies beyond the two colours declared, so the written palette must grow to 9 + 1 = 10
  // entries.
  EXPECT_EQ(ReadPng(path).colours, 10);
}

TEST_F(PngTest, FailuresNameTheFileAndTheCause) {
  platform::Image image;
  image.width = image.height = 1;
  image.colours = 2;
  image.pixels = {1};
  try {
    WritePng(image, "/nonexistent-dir/x.png");
    FAIL();
  } catch (const platform::HostFailure& f) {
    EXPECT_EQ(std::string(f.what()),
              "cannot write '/nonexistent-dir/x.png': No such file or "
              "directory");
    EXPECT_EQ(f.status(), 1);
  }
  std::string text = TempPath("not.png");
  std::ofstream(text) << "hello, this is not a picture\n";
  try {
    ReadPng(text);
    FAIL();
  } catch (const platform::HostFailure& f) {
    EXPECT_EQ(std::string(f.what()),
              "cannot read '" + text + "': Not a PNG file");
  }
  // A cut-off file fails and leaves nothing half-read behind.
  std::string whole = TempPath("whole.png");
  // The pixel count has to follow the new size, hence the assign to 64 * 64.
  image.width = image.height = 64;
  image.pixels.assign(64 * 64, 1);
  WritePng(image, whole);
  // Half the file still holds the PNG signature, so the failure must come from the data after it.
  std::filesystem::resize_file(whole, std::filesystem::file_size(whole) / 2);
  EXPECT_THROW(ReadPng(whole), platform::HostFailure);
}

}  // namespace
}  // namespace app
