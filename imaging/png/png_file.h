// PNG files: paletted (one palette entry per colour index, so the indices
// read back exactly) and 8-bit RGB. The only unit of imaging that links
// libpng, a target of its own (imaging_png).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/image.h"

namespace imaging {

// How a paletted PNG stores its indices: a byte each (kByte), or in as few
// bits as the palette needs (kPacked: 1, 2, 4 or 8).
enum class IndexDepth { kByte, kPacked };

// What became of a write or a read: done, the file could not be opened
// (for a write: created), or the rest failed; `cause` in the system's or
// libpng's words. A write that fails after the file was created removes
// it: no broken file is left behind.
struct PngResult {
  enum Kind { kDone, kCannotOpen, kFailed } kind = kDone;
  std::string cause;
  bool ok() const { return kind == kDone; }
};

// `image`'s indices with `palette` (1 to 256 entries, one for every index
// used) to `path`.
PngResult WritePalettedPng(const std::string& path, const IndexedView& image,
                           std::span<const Rgb> palette, IndexDepth depth);

// `width` x `height` 0xAARRGGBB pixels, row after row, as 8-bit RGB.
PngResult WriteRgbPng(const std::string& path, const uint32_t* argb,
                      int width, int height);

struct PalettedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;  // width * height, row after row
  std::vector<Rgb> palette;      // the file's, as many entries as it has
};

// A paletted PNG (bit depth 1 to 8, at most 16384 pixels a side) into
// `out`; anything else fails.
PngResult ReadPalettedPng(const std::string& path, PalettedImage& out);

}  // namespace imaging
