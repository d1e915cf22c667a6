// Small pictures for the recorder's tests: owned frames, the 16 EGA colours,
// a 256-entry palette, and readers for what the recorder writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"
#include "tests/support/temp_dir.h"

namespace recorder::test {

std::vector<Rgb> Ega16();
std::vector<Rgb> Ramp256();

// A frame filled with `fill`, then `text` rows of 8x14 "characters" (blocks
// of colour 15) where the string has a non-blank.
OwnedFrame Screen(int w, int h, std::vector<Rgb> palette, uint8_t fill,
                  const std::string& text = "");
void FillRect(OwnedFrame& f, int x, int y, int w, int h, uint8_t c);

// A GIF decoded with giflib: the composed picture after each image, in
// indices, with the colour table that image used, and its delay.
struct GifImage {
  OwnedFrame canvas;
  std::vector<Rgb> colors;  // the table in force for this image (padded)
  int left = 0, top = 0, width = 0, height = 0;
  int delay_cs = 0;
};
struct Gif {
  int width = 0, height = 0;
  bool loops = false;
  std::vector<GifImage> images;
};
Gif ReadGif(const std::filesystem::path& file);

// A paletted PNG read back as indices and palette.
OwnedFrame ReadPalettedPng(const std::filesystem::path& file);

using test_support::ReadFile;

}  // namespace recorder::test
