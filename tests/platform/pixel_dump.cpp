/*
 * Writes a region of a display page or an image as text, a newline and then one line per pixel
 * row, which is the shape Block gives the expected rows, so the two compare as plain strings.
 */
#include "tests/platform/pixel_dump.h"

namespace platform::testing {

namespace {
// v must not be negative, as it indexes the string.
char Digit(int v) { return v < 16 ? "0123456789ABCDEF"[v] : '+'; }
}  // namespace

std::string DumpPage(const Display& d, int page, int x0, int y0, int w,
                     int h) {
  std::string s = "\n";
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) s += Digit(d.PixelAt(page, x, y));
    s += '\n';
  }
  return s;
}

std::string DumpImage(const Image& image, int x0, int y0, int w, int h) {
  std::string s = "\n";
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) s += Digit(image.At(x, y));
    s += '\n';
  }
  return s;
}

std::string Block(const std::vector<std::string>& rows) {
  std::string s = "\n";
  for (const std::string& r : rows) s += r + '\n';
  return s;
}

}  // namespace platform::testing
