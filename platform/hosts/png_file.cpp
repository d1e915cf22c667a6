/*
 * Converts between pictures in memory and PNG files through libpng. Both writers check the
 * picture's size, then go through WriteFile, which owns the file, and EncodeRows, which owns the
 * libpng structures; ReadPng pairs with Decode in the same way. Errors inside libpng jump back to
 * the setjmp in EncodeRows or Decode, which free their structures and return false with a message
 * in PngError. The outer functions close the file and only then throw HostFailure, so no C++
 * exception has to pass through libpng's C frames.
 */
#include "platform/hosts/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/host.h"

namespace platform::hosts {

namespace {

// libpng reports errors by longjmp; the message is kept here. The functions
// below that call libpng hold no objects with destructors across setjmp.
struct PngError {
  char message[200] = "";
};

// The message is copied because libpng's text need not outlive the jump; snprintf cuts it to 199
// characters and a terminator. An error handler must not return to libpng, hence the jump.
void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are dropped, since libpng's default handler would print them on stderr.
void OnWarning(png_structp, png_const_charp) {}

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
  throw HostFailure("cannot write '" + path + "': " + cause, 1);
}

[[noreturn]] void FailRead(const std::string& path, const std::string& cause) {
  throw HostFailure("cannot read '" + path + "': " + cause, 1);
}

// Writes a `width` x `height` 8-bit image of `colour_type`, the rows from
// row_at(y); a palette, when given, is stored and the rows go unfiltered.
// Returns false with error->message set on failure. `row_at` must hold
// nothing with a destructor (it lives across setjmp).
template <class RowAt>
bool EncodeRows(FILE* file, int width, int height, int colour_type,
                const png_color* palette, int palette_size, RowAt row_at,
                PngError* error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
  if (!png) {
    std::snprintf(error->message, sizeof error->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 at first and the code goes on below; after an error it returns again with 1
  // and this branch cleans up. Without an info struct setjmp is not reached and no message was
  // set, so the cause given is lack of memory.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!error->message[0])
      std::snprintf(error->message, sizeof error->message, "out of memory");
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_set_PLTE(png, info, palette, palette_size);
    // Palette indices are labels, not intensities, so differences between neighbouring pixels,
    // which PNG filters store, seldom compress better than the indices themselves.
    png_set_filter(png, 0, PNG_FILTER_NONE);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, row_at(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Encode(FILE* file, const Image& image, int palette_size,
            PngError* error) {
  png_color palette[256];
  for (int i = 0; i < palette_size; ++i)
    palette[i] = {image.palette[size_t(i)].r, image.palette[size_t(i)].g,
                  image.palette[size_t(i)].b};
  const uint8_t* pixels = image.pixels.data();
  const size_t width = size_t(image.width);
  // The lambda captures just a pointer and a width, which keeps it free of destructors as
  // EncodeRows requires. Row y starts at y * width: in a picture 320 wide, row 2 starts at index
  // 640.
  return EncodeRows(
      file, image.width, image.height, PNG_COLOR_TYPE_PALETTE, palette,
      palette_size,
      [pixels, width](int y) { return pixels + size_t(y) * width; }, error);
}

// The same for 8-bit RGB rows taken from 0xAARRGGBB pixels.
bool EncodeRgb(FILE* file, const uint32_t* argb, int width, int height,
               unsigned char* row, PngError* error) {
  // One row buffer serves the whole picture: EncodeRows asks for a row, and png_write_row has
  // consumed it by the time the next call overwrites it. The buffer must hold 3 * width bytes.
  return EncodeRows(
      file, width, height, PNG_COLOR_TYPE_RGB, nullptr, 0,
      [argb, width, row](int y) {
        const uint32_t* p = argb + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
          // The casts keep the low byte, so 0xFF123456 becomes 0x12, 0x34, 0x56 and the alpha is
          // dropped.
          row[3 * x] = static_cast<unsigned char>(p[x] >> 16);
          row[3 * x + 1] = static_cast<unsigned char>(p[x] >> 8);
          row[3 * x + 2] = static_cast<unsigned char>(p[x]);
        }
        return static_cast<const unsigned char*>(row);
      },
      error);
}

// Opens `path`, runs encode(file, &error) and closes it; on any failure the
// file is removed (no broken file left behind; a device or FIFO named as
// the file, /dev/full, is not ours to remove) and HostFailure thrown.
template <class EncodeFn>
void WriteFile(const std::string& path, EncodeFn encode) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) Fail(path, std::strerror(errno));
  PngError error;
  bool ok = encode(file, &error);
  // Output is buffered, so a full disk may show up only at this flush or at the close below.
  // Testing ok keeps the first cause: a later failure does not replace the encoder's message.
  if (std::fflush(file) != 0 && ok) {
    ok = false;
    std::snprintf(error.message, sizeof error.message, "%s",
                  std::strerror(errno));
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    std::snprintf(error.message, sizeof error.message, "%s",
                  std::strerror(errno));
  }
  if (!ok) {
    // The error_code overloads do not throw on a filesystem error, so a failed removal cannot hide
    // the reason the write failed.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    Fail(path, error.message);
  }
}

// Reads a paletted image into `image`; returns false with error->message
// set on failure.
bool Decode(FILE* file, PngError* error, Image* image) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
  if (!png) {
    std::snprintf(error->message, sizeof error->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    if (!error->message[0])
      std::snprintf(error->message, sizeof error->message, "out of memory");
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  // png_error does not return: it goes through OnError to the setjmp above, so the cleanup there
  // serves these checks too.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
    png_error(png, "not a paletted image");
  // The limit bounds the allocation below to 16384 * 16384 = 268435456 bytes and keeps both sides
  // well within int.
  if (width > 16384 || height > 16384) png_error(png, "image too large");
  png_colorp palette = nullptr;
  int palette_size = 0;
  png_get_PLTE(png, info, &palette, &palette_size);
  // Packing expands indices of 1, 2 or 4 bits to one byte each: ten pixels at 4 bits take 5 bytes
  // in the file but 10 in memory. The rows read below rely on it, as they are spaced by width. It
  // has to be requested before png_read_update_info, which puts the transformation into effect.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  png_read_update_info(png, info);
  image->width = int(width);
  image->height = int(height);
  image->colours = palette_size;
  for (int i = 0; i < palette_size && i < 256; ++i)
    image->palette[size_t(i)] = {palette[i].red, palette[i].green,
                                 palette[i].blue};
  image->pixels.resize(size_t(width) * height);  // may throw: no setjmp frame
  for (png_uint_32 y = 0; y < height; ++y)
    png_read_row(png, image->pixels.data() + size_t(y) * width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

void WritePng(const Image& image, const std::string& path) {
  // Checked before the file is opened, so a bad picture leaves an existing file untouched. The
  // exact size also matters for memory: rows are addressed by width and height alone, and a
  // shorter vector would be read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    Fail(path, "the picture has no pixels");
  int palette_size = std::clamp(image.colours, 1, 256);
  if (!image.pixels.empty()) {
    // Each index in use needs a palette entry, or the PNG would be invalid. With colours 16 and a
    // highest pixel of 20, 21 entries are written.
    int top = *std::max_element(image.pixels.begin(), image.pixels.end());
    palette_size = std::max(palette_size, top + 1);
  }
  WriteFile(path, [&](FILE* file, PngError* error) {
    return Encode(file, image, palette_size, error);
  });
}

void WritePngRgb(const std::vector<uint32_t>& argb, int width, int height,
                 const std::string& path) {
  if (width <= 0 || height <= 0 ||
      argb.size() != size_t(width) * size_t(height))
    Fail(path, "the picture has no pixels");
  // Allocated out here because a vector must not live in the frame that libpng jumps back to.
  std::vector<unsigned char> row(size_t(width) * 3);
  WriteFile(path, [&](FILE* file, PngError* error) {
    return EncodeRgb(file, argb.data(), width, height, row.data(), error);
  });
}

Image ReadPng(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) FailRead(path, std::strerror(errno));
  PngError error;
  Image image;
  bool ok = false;
  // Growing the pixel vector can throw; the file is closed before the exception goes on. Failures
  // in libpng come back as false instead.
  try {
    ok = Decode(file, &error, &image);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  std::fclose(file);
  if (!ok) FailRead(path, error.message);
  return image;
}

}  // namespace platform::hosts
