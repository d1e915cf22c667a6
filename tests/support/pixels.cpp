/*
 * Compares and prints blocks of pixels. Displays and pictures are first wrapped as functions from
 * (x, y) to a colour index, so one comparison and one dump serve both. SameRegion counts the
 * differences and, on a mismatch, dumps both blocks; SamePage and the SameScreen overloads come
 * down to it, the PNG form after decoding. The wrapped functions hold references, so the display
 * or picture must outlive them.
 */
#include "tests/support/pixels.h"

#include <algorithm>
#include <exception>

#include "app/png_file.h"
#include "platform/colours.h"

namespace test_support {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}  // namespace

PixelFn PageOf(const platform::Display& display, int page) {
  return [&display, page](int x, int y) -> uint8_t {
    const platform::ModeInfo& m = display.mode();
    if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
    return display.PixelAt(page, x, y);
  };
}

PixelFn ScreenOf(const platform::Display& display) {
  // The visible page is looked up now: a later page switch on the display doesn't change which
  // page this function reads.
  return PageOf(display, display.visible_page());
}

PixelFn ImageOf(const platform::Image& image) {
  return [&image](int x, int y) -> uint8_t {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.At(x, y);
  };
}

std::string PixelText(int value) {
  if (value >= 0 && value < 16) return std::string(1, kDigits[value]);
  // Only the low eight bits show: 19 prints as [13], -1 as [FF].
  unsigned v = unsigned(value) & 0xFF;
  return std::string{'[', kDigits[v >> 4], kDigits[v & 15], ']'};
}

std::string Dump(const PixelFn& at, int x0, int y0, int w, int h,
                 const MaskFn& shown) {
  std::string s = "\n";
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x)
      s += shown && !shown(x, y) ? std::string(".") : PixelText(at(x, y));
    s += '\n';
  }
  return s;
}

std::string DumpPage(const platform::Display& d, int page, int x0, int y0,
                     int w, int h) {
  return Dump(PageOf(d, page), x0, y0, w, h);
}

std::string DumpImage(const platform::Image& image, int x0, int y0, int w,
                      int h) {
  return Dump(ImageOf(image), x0, y0, w, h);
}

std::string Block(const std::vector<std::string>& rows) {
  std::string s = "\n";
  for (const std::string& r : rows) s += r + '\n';
  return s;
}

testing::AssertionResult SameRegion(const PixelFn& actual,
                                    const PixelFn& expected, int x0, int y0,
                                    int w, int h) {
  int differing = 0, fx = 0, fy = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (actual(x, y) != expected(x, y) && differing++ == 0) {
        // Only the first difference in row order gets here, as the count is still 0 only then.
        fx = x;
        fy = y;
      }
  if (differing == 0) return testing::AssertionSuccess();
  // The dump starts up to 8 columns and 4 rows before the first difference, clipped to the
  // rectangle: on a whole 640 x 350 page a first difference at (600, 2) gives x from 592, 48 wide,
  // and y from 0, 48 high.
  int bx = std::max(x0, fx - 8), by = std::max(y0, fy - 4);
  int bw = std::min(96, x0 + w - bx), bh = std::min(48, y0 + h - by);
  return testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << fx << ", " << fy
         << "); from (" << bx << ", " << by << "):\nactual:"
         << Dump(actual, bx, by, bw, bh) << "expected:"
         << Dump(expected, bx, by, bw, bh);
}

testing::AssertionResult SamePage(const platform::Display& got,
                                  const platform::Display& want, int page) {
  const platform::ModeInfo& mode = want.mode();
  return SameRegion(PageOf(got, page), PageOf(want, page), 0, 0, mode.width,
                    mode.height);
}

testing::AssertionResult SameScreen(const platform::Image& got,
                                    const platform::Display& want) {
  const platform::ModeInfo& mode = want.mode();
  // Without this test a smaller picture would read as 0 beyond its edge and could pass against a
  // screen that is 0 there.
  if (got.width != mode.width || got.height != mode.height)
    return testing::AssertionFailure()
           << "the picture is " << got.width << "x" << got.height << ", not "
           << mode.width << "x" << mode.height;
  return SameRegion(ImageOf(got), ScreenOf(want), 0, 0, got.width,
                    got.height);
}

testing::AssertionResult SameScreen(const std::string& png,
                                    const platform::Display& want) {
  platform::Image got;
  try {
    got = app::ReadPng(png);
  } catch (const std::exception& e) {
    // A PNG that can't be read becomes a test failure with the exception's message, not an
    // exception out of the assertion.
    return testing::AssertionFailure() << e.what();
  }
  return SameScreen(got, want);
}

std::string HexBytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

platform::Display CyanScreen() {
  platform::Display d;
  d.SetMode(9);
  d.FloodFill(0, 0, platform::colours::kCyan);
  return d;
}

}  // namespace test_support
