// PNG files of monitor pictures: 8-bit paletted, one palette entry per
// colour index, so the indices can be read back exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform::hosts {

// Writes `image` to `path`. Throws HostFailure (status 1) naming the file
// and the cause when it cannot be written.
void WritePng(const Image& image, const std::string& path);

// Writes `width` x `height` 0xAARRGGBB pixels as an 8-bit RGB PNG (the
// picture scaled for documents). Throws as WritePng.
void WritePngRgb(const std::vector<uint32_t>& argb, int width, int height,
                 const std::string& path);

// Reads a paletted PNG (bit depth 1-8) back into indices and palette.
// Throws HostFailure (status 1) naming the file and the cause.
Image ReadPng(const std::string& path);

}  // namespace platform::hosts
