// Readable pixel blocks for failure messages: one hex digit per pixel
// (colour indices above 15 print as '+').
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

namespace platform::testing {

// Rows y0..y0+h-1, columns x0..x0+w-1 of a display page.
std::string DumpPage(const Display& d, int page, int x0, int y0, int w, int h);
// The same region of a rendered picture.
std::string DumpImage(const Image& image, int x0, int y0, int w, int h);
// A block drawn from rows of hex digits ("0F0", "F0F"), for comparisons.
std::string Block(const std::vector<std::string>& rows);

}  // namespace platform::testing
