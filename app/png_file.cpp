/*
 * Checks and converts monitor pictures on their way to and from the PNG library, and turns its
 * results into HostFailure exceptions carrying the path and the cause. WriteScreenshot is the
 * entry that picks a route: the indexed picture goes straight to WritePng, while the sharp one is
 * composed to ARGB, scaled and handed to WritePngRgb. No state is kept between calls.
 */
#include "app/png_file.h"

#include <algorithm>
#include <span>

#include "hosts/core/frame_view.h"
#include "imaging/geometry.h"
#include "imaging/png/png_file.h"
#include "imaging/scaling.h"
#include "platform/host.h"

namespace app {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
  throw platform::HostFailure("cannot write '" + path + "': " + cause,
                              platform::kExitFailure);
}

void FailUnlessWritten(const std::string& path,
                       const imaging::PngResult& result) {
  if (!result.ok()) Fail(path, result.cause);
}

}  // namespace

void WritePng(const platform::Image& image, const std::string& path) {
  // The sides are widened to size_t before multiplying, so the product is not formed in int. The
  // writer relies on this check, since it gets no separate pixel count.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    Fail(path, "the picture has no pixels");
  // The palette must reach the highest index used, even past the stated colour count: with 4
  // colours and a pixel of index 9, 10 entries are written.
  int palette_size = std::clamp(image.colours, 1, 256);
  if (!image.pixels.empty()) {
    int top = *std::max_element(image.pixels.begin(), image.pixels.end());
    palette_size = std::max(palette_size, top + 1);
  }
  FailUnlessWritten(path, imaging::WritePalettedPng(
                              path, image.View(),
                              std::span<const platform::Rgb>(
                                  image.palette.data(), size_t(palette_size)),
                              imaging::IndexDepth::kByte));
}

void WritePngRgb(const std::vector<uint32_t>& argb, int width, int height,
                 const std::string& path) {
  if (width <= 0 || height <= 0 ||
      argb.size() != size_t(width) * size_t(height))
    Fail(path, "the picture has no pixels");
  FailUnlessWritten(path,
                    imaging::WriteRgbPng(path, argb.data(), width, height));
}

platform::Image ReadPng(const std::string& path) {
  imaging::PalettedImage read;
  const imaging::PngResult result = imaging::ReadPalettedPng(path, read);
  if (!result.ok())
    throw platform::HostFailure("cannot read '" + path + "': " + result.cause,
                                platform::kExitFailure);
  platform::Image image;
  image.width = read.width;
  image.height = read.height;
  image.colours = int(read.palette.size());
  std::copy_n(read.palette.begin(), std::min<size_t>(read.palette.size(), 256),
              image.palette.begin());
  image.pixels = std::move(read.indices);
  return image;
}

void WriteScreenshot(const platform::Image& image,
                     const platform::ModeInfo& mode, bool sharp, int width,
                     int height, const std::string& path) {
  if (!sharp) {
    WritePng(image, path);
    return;
  }
  // One missing side discards the other too: 800 x 0 gets the default size. Otherwise only the
  // fitted rectangle's size is kept, so the file has no margins.
  if (width <= 0 || height <= 0) {
    imaging::DefaultWindowSize(image.width, 0, 0, width, height);
  } else {
    imaging::Rect r = imaging::PictureRect(width, height);
    width = r.w;
    height = r.h;
  }
  std::vector<uint32_t> argb;
  hosts::Compose(image, mode, false, 0, 0, argb);
  WritePngRgb(
      imaging::ScaleSharp(argb, image.width, image.height, width, height),
      width, height, path);
}

}  // namespace app
