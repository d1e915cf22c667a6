// make_icons: draws the application icon with the project's own widgets and
// writes it as paletted PNGs in the hicolor sizes.
//
//   make_icons DIR N...   writes DIR/wexabasic-N.png, N x N pixels, for
//                         each N (1 to 1024)
//
// The icon is a bevelled button captioned "W" on the cyan screen of the
// 640x350 mode. The source square is 72 x 52 pixels, which is square on a
// 4:3 monitor (a pixel there is 480/350 times as tall as wide); each icon
// is that square resampled by area averaging.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/png_file.h"
#include "platform/display.h"
#include "platform/port/host_port.h"
#include "widgets/widgets.h"

namespace {

constexpr int kSourceWidth = 72, kSourceHeight = 52;
constexpr int kCyan = 3;

struct Colour {
  double r = 0, g = 0, b = 0;
};

// The button picture as the monitor shows it, cropped to the source square.
std::vector<platform::Rgb> DrawSource() {
  platform::Display display;
  display.SetMode(9);
  display.FilledBox(0, 0, kSourceWidth - 1, kSourceHeight - 1, kCyan);
  // A one-letter caption makes the button 61 x 24 pixels.
  widgets::DrawButton(display, (kSourceWidth - 61) / 2,
                      (kSourceHeight - 24) / 2, 0, "W", 1);
  platform::FrameSource frame;
  platform::DisplayPort(display).PeekFrame(frame);
  platform::Image image;
  platform::RenderFrame(frame, true, image);
  std::vector<platform::Rgb> source;
  for (int y = 0; y < kSourceHeight; ++y)
    for (int x = 0; x < kSourceWidth; ++x)
      source.push_back(image.palette[image.At(x, y)]);
  return source;
}

// Area-averaged resampling of the source square to size x size.
std::vector<Colour> Resample(const std::vector<platform::Rgb>& source,
                             int size) {
  std::vector<Colour> out(size_t(size) * size);
  const double sx = double(kSourceWidth) / size;
  const double sy = double(kSourceHeight) / size;
  for (int oy = 0; oy < size; ++oy) {
    const double y0 = oy * sy, y1 = y0 + sy;
    for (int ox = 0; ox < size; ++ox) {
      const double x0 = ox * sx, x1 = x0 + sx;
      Colour sum;
      for (int y = int(y0); y < std::min(int(std::ceil(y1)), kSourceHeight);
           ++y) {
        const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
        for (int x = int(x0);
             x < std::min(int(std::ceil(x1)), kSourceWidth); ++x) {
          const double w =
              wy * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
          const platform::Rgb& c = source[size_t(y) * kSourceWidth + x];
          sum.r += w * c.r;
          sum.g += w * c.g;
          sum.b += w * c.b;
        }
      }
      const double area = sx * sy;
      out[size_t(oy) * size + ox] = {sum.r / area, sum.g / area, sum.b / area};
    }
  }
  return out;
}

// A paletted image of the colours, rounded to steps of 1, 2, 4, ... until
// at most 256 remain.
platform::Image Palettize(const std::vector<Colour>& colours, int size) {
  for (int step = 1;; step *= 2) {
    auto level = [step](double v) {
      return std::clamp(int(std::lround(v / step)) * step, 0, 255);
    };
    std::map<std::tuple<int, int, int>, int> index;
    platform::Image image;
    image.width = image.height = size;
    image.pixels.reserve(colours.size());
    for (const Colour& c : colours) {
      auto key = std::make_tuple(level(c.r), level(c.g), level(c.b));
      auto [it, added] = index.emplace(key, int(index.size()));
      if (added && it->second < 256)
        image.palette[size_t(it->second)] = {
            uint8_t(std::get<0>(key)), uint8_t(std::get<1>(key)),
            uint8_t(std::get<2>(key))};
      image.pixels.push_back(uint8_t(it->second));
    }
    if (index.size() <= 256) {
      image.colours = int(index.size());
      return image;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    long size = std::strtol(argv[i], &end, 10);
    if (*end || size < 1 || size > 1024) {
      std::fprintf(stderr, "make_icons: bad size '%s'\n", argv[i]);
      return 2;
    }
    sizes.push_back(int(size));
  }
  if (sizes.empty()) {
    std::fprintf(stderr, "Usage: make_icons DIR N...\n");
    return 2;
  }
  try {
    const auto source = DrawSource();
    for (int size : sizes) {
      const std::string path = std::string(argv[1]) + "/wexabasic-" +
                               std::to_string(size) + ".png";
      app::WritePng(Palettize(Resample(source, size), size), path);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
