#include "frames.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace recorder::test {

std::vector<Rgb> Ega16() {
  return {{0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
          {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
          {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
          {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
}

std::vector<Rgb> Ramp256() {
  std::vector<Rgb> p(256);
  for (int i = 0; i < 256; ++i)
    p[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  return p;
}

void FillRect(OwnedFrame& f, int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h && j < f.height; ++j)
    for (int i = x; i < x + w && i < f.width; ++i)
      f.pixels[size_t(j) * f.width + i] = c;
}

OwnedFrame Screen(int w, int h, std::vector<Rgb> palette, uint8_t fill,
                  const std::string& text) {
  OwnedFrame f;
  f.width = w;
  f.height = h;
  f.palette = std::move(palette);
  f.pixels.assign(size_t(w) * h, fill);
  int col = 0, row = 0;
  for (char c : text) {
    if (c == '\n') {
      ++row, col = 0;
      continue;
    }
    if (c != ' ') FillRect(f, col * 8 + 1, row * 14 + 2, 6, 10, 15);
    ++col;
  }
  return f;
}

static std::vector<Rgb> Colors(const ColorMapObject* map) {
  std::vector<Rgb> out;
  if (!map) return out;
  for (int i = 0; i < map->ColorCount; ++i)
    out.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
  return out;
}

Gif ReadGif(const std::filesystem::path& file) {
  int err = 0;
  GifFileType* g = DGifOpenFileName(file.c_str(), &err);
  if (!g) throw std::runtime_error("DGifOpenFileName: " + std::string(GifErrorString(err)));
  if (DGifSlurp(g) != GIF_OK) {
    std::string msg = GifErrorString(g->Error);
    DGifCloseFile(g, &err);
    throw std::runtime_error("DGifSlurp: " + msg);
  }
  Gif out;
  out.width = g->SWidth;
  out.height = g->SHeight;
  std::vector<Rgb> global = Colors(g->SColorMap);
  OwnedFrame canvas;
  canvas.width = g->SWidth;
  canvas.height = g->SHeight;
  canvas.pixels.assign(size_t(canvas.width) * canvas.height, 0);
  for (int i = 0; i < g->ImageCount; ++i) {
    const SavedImage& im = g->SavedImages[i];
    for (int e = 0; e < im.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = im.ExtensionBlocks[e];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < im.ExtensionBlockCount) {
        const ExtensionBlock& d = im.ExtensionBlocks[e + 1];
        out.loops = d.ByteCount == 3 && d.Bytes[0] == 1 && d.Bytes[1] == 0 && d.Bytes[2] == 0;
      }
    }
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(g, i, &gcb);
    GifImage r;
    r.left = im.ImageDesc.Left;
    r.top = im.ImageDesc.Top;
    r.width = im.ImageDesc.Width;
    r.height = im.ImageDesc.Height;
    r.delay_cs = gcb.DelayTime;
    r.colors = im.ImageDesc.ColorMap ? Colors(im.ImageDesc.ColorMap) : global;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        canvas.pixels[size_t(r.top + y) * canvas.width + r.left + x] =
            im.RasterBits[size_t(y) * r.width + x];
    r.canvas = canvas;
    out.images.push_back(std::move(r));
  }
  DGifCloseFile(g, &err);
  return out;
}

OwnedFrame ReadPalettedPng(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + file.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  OwnedFrame out;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    throw std::runtime_error("bad PNG " + file.string());
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
    png_error(png, "not paletted");
  png_set_packing(png);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int n = 0;
  png_get_PLTE(png, info, &plte, &n);
  for (int i = 0; i < n; ++i) out.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  png_read_update_info(png, info);
  out.pixels.resize(size_t(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, out.pixels.data() + size_t(y) * out.width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

}  // namespace recorder::test
