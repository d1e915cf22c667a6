/*
 * Turns the plan's decisions into giflib calls on a file opened by the constructor. Frame and
 * Finish go into plan_, which calls back Screen once, then Image, then End on this same object.
 * Once the file is open, a giflib or stream error goes to Fail, which closes and deletes the file
 * and throws; finished_ then makes later calls do nothing. The destructor finishes a file that
 * nobody finished.
 */
#include "recorder/gif_sink.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

namespace recorder {

namespace {

int WriteToFile(GifFileType* gif, const GifByteType* data, int size) {
  // A short count returned here is how giflib learns that a write failed.
  auto* f = static_cast<std::FILE*>(gif->UserData);
  return int(std::fwrite(data, 1, size_t(size), f));
}

// A giflib colour map of a table the plan gives (a power of two entries).
ColorMapObject* MakeMap(const std::vector<Rgb>& table) {
  std::vector<GifColorType> colors(table.size());
  for (size_t i = 0; i < table.size(); ++i)
    colors[i] = {table[i].r, table[i].g, table[i].b};
  return GifMakeMapObject(int(colors.size()), colors.data());
}

}  // namespace

GifSink::GifSink(const std::filesystem::path& file, double hold_seconds,
                 Scale scale)
    : file_(file), plan_(*this, hold_seconds, scale) {
  out_ = std::fopen(file.c_str(), "wb");
  if (!out_)
    throw RecorderError("cannot create " + file.string() + ": " +
                        std::strerror(errno));
  int err = 0;
  gif_ = EGifOpen(out_, WriteToFile, &err);
  if (!gif_) {
    // The destructor does not run when a constructor throws, so the file is closed and removed
    // here.
    std::fclose(out_);
    RemoveUnfinished(file_);
    throw RecorderError("cannot write " + file.string() + ": " +
                        GifErrorString(err));
  }
}

GifSink::~GifSink() {
  if (finished_) return;
  try {
    // The last time seen stands in for the end. Without a frame, Finish removes the empty file and
    // throws, which stays inside the destructor.
    Finish(plan_.last_time());
  } catch (const RecorderError&) {
  }
  Close();
}

void GifSink::Close() {
  if (gif_) {
    int err = 0;
    EGifCloseFile(gif_, &err);  // also writes the trailer
    gif_ = nullptr;
  }
  if (out_) {
    std::fclose(out_);
    out_ = nullptr;
  }
}

void GifSink::Fail(const char* what) {
  // The message is built first: Close ends gif_, which holds the error code, and closing the
  // stream may change errno.
  std::string msg = "cannot write " + file_.string() + ": " + what;
  if (gif_) msg += std::string(" (") + GifErrorString(gif_->Error) + ")";
  if (out_ && std::ferror(out_)) msg += std::string(": ") + std::strerror(errno);
  finished_ = true;
  Close();
  RemoveUnfinished(file_);
  throw RecorderError(msg);
}

void GifSink::Screen(int width, int height, const std::vector<Rgb>& colours) {
  // Extensions need GIF89a, and the version must be set before the screen descriptor, which writes
  // it out.
  EGifSetGifVersion(gif_, true);
  ColorMapObject* map = MakeMap(colours);
  int rc = EGifPutScreenDesc(gif_, width, height, map->BitsPerPixel, 0, map);
  // giflib has made its own copy of the map.
  GifFreeMapObject(map);
  if (rc != GIF_OK) Fail("screen descriptor");
  // Loop for ever.
  static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                     'P', 'E', '2', '.', '0'};
  static const GifByteType kLoop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kApp, kApp) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK)
    Fail("loop extension");
}

void GifSink::Frame(const IndexedFrame& in, double t) {
  if (finished_) return;
  plan_.Frame(in, t);
}

void GifSink::Image(const PlannedGifImage& image) {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = image.delay_cs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  // The control extension applies to the image that follows it, so it goes out before the
  // descriptor.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK)
    Fail("frame delay");
  ColorMapObject* map = image.local ? MakeMap(*image.local) : nullptr;
  if (!map && gif_->Image.ColorMap) {
    // giflib drops the previous image's local table here without freeing it.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  int rc = EGifPutImageDesc(gif_, image.left, image.top, image.width,
                            image.height, false, map);
  if (map) GifFreeMapObject(map);
  if (rc != GIF_OK) Fail("image descriptor");
  for (int y = 0; y < image.height; ++y) {
    // giflib reads the row only; its type asks for a pointer to change.
    auto* row = const_cast<GifPixelType*>(image.pixels + size_t(y) * image.stride);
    if (EGifPutLine(gif_, row, image.width) != GIF_OK) Fail("image data");
  }
}

void GifSink::End() {
  int err = 0;
  int rc = EGifCloseFile(gif_, &err);
  // The handle must not be used after closing, failed or not, so it is cleared before Fail, which
  // would otherwise read it and close it again.
  gif_ = nullptr;
  if (rc != GIF_OK) Fail(GifErrorString(err));
}

void GifSink::Finish(double t_end) {
  if (finished_) return;
  if (!plan_.started()) {
    finished_ = true;
    Close();
    RemoveUnfinished(file_);
    throw RecorderError("nothing was shown; " + file_.string() +
                        " not written");
  }
  plan_.Finish(t_end);
  // giflib has closed its side only, and data may still sit in the stdio buffer, so a full disk
  // can show up first here or in fclose.
  bool bad = std::fflush(out_) != 0 || std::ferror(out_);
  if (bad) Fail("flush");
  if (std::fclose(out_) != 0) {
    // fclose ends the stream even when it fails, so Close must not see it.
    out_ = nullptr;
    Fail("close");
  }
  out_ = nullptr;
  finished_ = true;
}

}  // namespace recorder
