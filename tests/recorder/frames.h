// Small pictures for the recorder's tests: owned frames, the 16 EGA colours,
// a 256-entry palette, and readers for what the recorder writes (GIF, PNG,
// video).
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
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

// An RGB PNG (a sharp screenshot) as its BT.601 limited-range luma, a byte
// a pixel, as a video's Y plane holds it.
struct Luma {
  int width = 0, height = 0;
  std::vector<uint8_t> y;
};
Luma ReadRgbPngLuma(const std::filesystem::path& file);

// A video decoded with libavformat/libavcodec: what a player finds in it.
struct DecodedVideo {
  int width = 0, height = 0;
  AVRational sar{0, 1};
  int frames = 0;             // frames decoded (a picture that stays is one)
  std::vector<double> times;  // when each frame shows, in seconds
  double seconds = 0;         // how long it lasts: to its last frame's end
  std::vector<int> luma;  // the Y at (16, 16) of each frame, in order
  std::vector<Luma> planes;  // the Y plane of each frame, when kept
  // The frame showing at `t` seconds (the last one before the end).
  size_t FrameAt(double t) const;
  int LumaAt(double t) const { return luma.at(FrameAt(t)); }
  AVCodecID video_codec = AV_CODEC_ID_NONE;
  AVCodecID audio_codec = AV_CODEC_ID_NONE;
  // Audio as (time in seconds, |sample|) of each decoded sample.
  std::vector<std::pair<double, float>> sound;
};

// `planes`: keep every frame's whole Y plane.
DecodedVideo DecodeVideo(const std::filesystem::path& file, bool planes = false);
// The mean absolute difference of two planes of one size (255 when their
// sizes differ).
double MeanDifference(const Luma& a, const Luma& b);
// The loudest |sample| from `from` to before `to` (seconds).
float Peak(const DecodedVideo& d, double from, double to);

// poppler-utils' pdftoppm, pdfinfo and pdftotext were found when the tests
// were built.
inline bool HavePoppler() {
  return PDFTOPPM[0] != '\0' && PDFINFO[0] != '\0' && PDFTOTEXT[0] != '\0';
}

// A binary PPM (P6) as rows of RGB.
struct Ppm {
  int width = 0, height = 0;
  std::string data;
  Rgb At(int x, int y) const {
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {uint8_t(data[i]), uint8_t(data[i + 1]), uint8_t(data[i + 2])};
  }
};
// How many of the pixels of the slide at (x, y, w, h) (in points) on
// `pdf`'s page `page`, rendered with at least four device pixels a slide
// pixel, differ from `want`, sampled 1.5 device pixels and more away from
// each slide pixel's edges (`checked`: how many were compared); a device
// pixel round the slide must be white. Reports the first few.
int SlideMismatches(const std::filesystem::path& pdf, int page,
                    const std::filesystem::path& dir, const OwnedFrame& want,
                    double x, double y, double w, double h, int* checked = nullptr);

// The text of `pdf`'s page `page` as pdftotext finds it (`bbox`: each word
// as "x0 y0 x1 y1 word" a line, in points from the top left).
std::string PdfText(const std::filesystem::path& pdf, int page,
                    const std::filesystem::path& dir, bool bbox = false);

using test_support::ReadFile;

}  // namespace recorder::test
