// Monitor pictures as PNG files (imaging/png), with the hosts' failures:
// the native paletted picture, one palette entry per colour index so the
// indices read back exactly, and the 4:3 screenshot as the window shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace app {

// Writes `image` to `path`, 8 bits an index, with palette entries for the
// colours in use and every index used. Throws HostFailure (status 1) naming
// the file and the cause when it cannot be written.
void WritePng(const platform::Image& image, const std::string& path);

// Writes `width` x `height` 0xAARRGGBB pixels as an 8-bit RGB PNG (the
// picture scaled for documents). Throws as WritePng.
void WritePngRgb(const std::vector<uint32_t>& argb, int width, int height,
                 const std::string& path);

// Reads a paletted PNG (bit depth 1-8) back into indices and palette.
// Throws HostFailure (status 1) naming the file and the cause.
platform::Image ReadPng(const std::string& path);

// A screenshot of `image` (without the pointer): `sharp` false, the exact
// native paletted PNG; true, an RGB PNG of the picture scaled sharp to
// `width` x `height` (0: to 4:3 at twice the mode's width). Throws
// HostFailure naming the file when it cannot be written.
void WriteScreenshot(const platform::Image& image,
                     const platform::ModeInfo& mode, bool sharp, int width,
                     int height, const std::string& path);

}  // namespace app
