#include "imaging/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace imaging {

namespace {

// libpng reports errors by longjmp; the message is kept here. The functions
// below that call libpng hold no objects with destructors across setjmp.
struct PngError {
  char message[200] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OutOfMemory(PngError* error) {
  if (!error->message[0])
    std::snprintf(error->message, sizeof error->message, "out of memory");
}

// Runs body(png, info) on a fresh libpng struct for writing (`write`) or
// reading, freed after; false with error->message set when libpng failed.
// An error longjmps out of `body`, which must hold nothing with a
// destructor.
template <class Body>
bool WithPng(bool write, PngError* error, Body body) {
  png_structp png =
      write ? png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError,
                                      OnWarning)
            : png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnError,
                                     OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  auto destroy = [&] {
    if (write)
      png_destroy_write_struct(&png, info ? &info : nullptr);
    else
      png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  };
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    OutOfMemory(error);
    if (png) destroy();
    return false;
  }
  try {
    body(png, info);
  } catch (...) {  // out of memory for the pixels
    destroy();
    throw;
  }
  destroy();
  return true;
}

// Writes a `width` x `height` image of `colour_type` and `bit_depth`, the
// rows from row_at(y); a palette, when given, is stored and the rows go
// unfiltered. `row_at` must hold nothing with a destructor.
template <class RowAt>
bool EncodeRows(FILE* file, int width, int height, int colour_type,
                int bit_depth, const png_color* palette, int palette_size,
                RowAt row_at, PngError* error) {
  return WithPng(true, error, [&](png_structp png, png_infop info) {
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height),
                 bit_depth, colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
      png_set_PLTE(png, info, palette, palette_size);
      png_set_filter(png, 0, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    if (bit_depth < 8) png_set_packing(png);
    for (int y = 0; y < height; ++y) png_write_row(png, row_at(y));
    png_write_end(png, info);
  });
}

// Opens `path`, runs encode(file, &error) and closes it; on any failure
// after the file was made, the file is removed (no broken file left behind;
// a device or FIFO named as the file, /dev/full, is not ours to remove).
template <class EncodeFn>
PngResult WriteFile(const std::string& path, EncodeFn encode) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return {PngResult::kCannotOpen, std::strerror(errno)};
  PngError error;
  bool ok = encode(file, &error);
  if ((std::fflush(file) != 0 || std::ferror(file)) && ok) {
    ok = false;
    std::snprintf(error.message, sizeof error.message, "%s",
                  std::strerror(errno));
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    std::snprintf(error.message, sizeof error.message, "%s",
                  std::strerror(errno));
  }
  if (ok) return {};
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return {PngResult::kFailed, error.message};
}

// Reads a paletted image into `out`; false with error->message set on
// failure.
bool Decode(FILE* file, PngError* error, PalettedImage* out) {
  return WithPng(false, error, [&](png_structp png, png_infop info) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
      png_error(png, "not a paletted image");
    if (width > 16384 || height > 16384) png_error(png, "image too large");
    png_colorp palette = nullptr;
    int palette_size = 0;
    png_get_PLTE(png, info, &palette, &palette_size);
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_read_update_info(png, info);
    out->width = int(width);
    out->height = int(height);
    out->palette.resize(size_t(palette_size));
    for (int i = 0; i < palette_size; ++i)
      out->palette[size_t(i)] = {palette[i].red, palette[i].green,
                                 palette[i].blue};
    out->indices.resize(size_t(width) * height);
    for (png_uint_32 y = 0; y < height; ++y)
      png_read_row(png, out->indices.data() + size_t(y) * width, nullptr);
    png_read_end(png, nullptr);
  });
}

}  // namespace

PngResult WritePalettedPng(const std::string& path, const IndexedView& image,
                           std::span<const Rgb> palette, IndexDepth depth) {
  png_color colours[256];
  const int size = int(std::min<size_t>(palette.size(), 256));
  for (int i = 0; i < size; ++i)
    colours[i] = {palette[size_t(i)].r, palette[size_t(i)].g,
                  palette[size_t(i)].b};
  const int bits = depth == IndexDepth::kByte ? 8
                   : size <= 2               ? 1
                   : size <= 4               ? 2
                   : size <= 16              ? 4
                                             : 8;
  const IndexedView view = image;
  return WriteFile(path, [&](FILE* file, PngError* error) {
    return EncodeRows(
        file, view.width, view.height, PNG_COLOR_TYPE_PALETTE, bits, colours,
        size, [view](int y) { return view.Row(y); }, error);
  });
}

PngResult WriteRgbPng(const std::string& path, const uint32_t* argb,
                      int width, int height) {
  std::vector<unsigned char> buffer(size_t(width) * 3);
  unsigned char* row = buffer.data();
  return WriteFile(path, [&](FILE* file, PngError* error) {
    return EncodeRows(
        file, width, height, PNG_COLOR_TYPE_RGB, 8, nullptr, 0,
        [argb, width, row](int y) {
          // Locals: the bytes written could alias the captures.
          const uint32_t* p = argb + size_t(y) * size_t(width);
          unsigned char* out = row;
          for (int x = 0, n = width; x < n; ++x) {
            out[3 * x] = static_cast<unsigned char>(p[x] >> 16);
            out[3 * x + 1] = static_cast<unsigned char>(p[x] >> 8);
            out[3 * x + 2] = static_cast<unsigned char>(p[x]);
          }
          return static_cast<const unsigned char*>(out);
        },
        error);
  });
}

PngResult ReadPalettedPng(const std::string& path, PalettedImage& out) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {PngResult::kCannotOpen, std::strerror(errno)};
  PngError error;
  bool ok = false;
  try {
    ok = Decode(file, &error, &out);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  std::fclose(file);
  if (!ok) return {PngResult::kFailed, error.message};
  return {};
}

}  // namespace imaging
