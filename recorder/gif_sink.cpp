#include "recorder/gif_sink.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "imaging/image.h"

namespace recorder {

namespace {

int WriteToFile(GifFileType* gif, const GifByteType* data, int size) {
  auto* f = static_cast<std::FILE*>(gif->UserData);
  return int(std::fwrite(data, 1, size_t(size), f));
}

// A giflib colour map of `palette` padded with black to a power of two.
ColorMapObject* MakeMap(const std::vector<Rgb>& palette) {
  int bits = std::max(1, GifBitSize(int(palette.size())));
  std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colors[i] = {palette[i].r, palette[i].g, palette[i].b};
  return GifMakeMapObject(int(colors.size()), colors.data());
}

int64_t Centiseconds(double t) { return std::llround(t * 100.0); }

}  // namespace

GifSink::GifSink(const std::filesystem::path& file, double hold_seconds,
                 Scale scale)
    : file_(file),
      hold_cs_(Centiseconds(std::max(0.0, hold_seconds))),
      four_three_(scale == Scale::kFourThree) {
  out_ = std::fopen(file.c_str(), "wb");
  if (!out_)
    throw RecorderError("cannot create " + file.string() + ": " +
                        std::strerror(errno));
  int err = 0;
  gif_ = EGifOpen(out_, WriteToFile, &err);
  if (!gif_) {
    std::fclose(out_);
    RemoveUnfinished(file_);
    throw RecorderError("cannot write " + file.string() + ": " +
                        GifErrorString(err));
  }
}

GifSink::~GifSink() {
  if (finished_) return;
  try {
    Finish(time_.last());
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
  std::string msg = "cannot write " + file_.string() + ": " + what;
  if (gif_) msg += std::string(" (") + GifErrorString(gif_->Error) + ")";
  if (out_ && std::ferror(out_)) msg += std::string(": ") + std::strerror(errno);
  finished_ = true;
  Close();
  RemoveUnfinished(file_);
  throw RecorderError(msg);
}

void GifSink::Start(const IndexedFrame& f) {
  started_ = true;
  global_.assign(f.palette.begin(), f.palette.end());
  written_.width = f.width;
  written_.height = f.height;
  EGifSetGifVersion(gif_, true);
  ColorMapObject* map = MakeMap(global_);
  int rc = EGifPutScreenDesc(gif_, f.width, f.height, map->BitsPerPixel, 0, map);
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
  CheckFrame(in);
  t = time_.At(t);
  const IndexedFrame* f = &in;
  if (four_three_) {
    CheckIndices(in);
    int w = written_.width, h = written_.height;
    if (!started_) FourThreeSize(in.width, w, h);
    SharpFrame(in, w, h, fitted_);
    fitted_view_ = fitted_.View();
    f = &fitted_view_;
  } else if (started_ &&
             (in.width != written_.width || in.height != written_.height)) {
    CentreFrame(in, written_.width, written_.height, fitted_);
    fitted_view_ = fitted_.View();
    f = &fitted_view_;
  }
  int64_t cs = Centiseconds(t);
  if (!started_) {
    CheckIndices(*f);
    Start(*f);
    pending_.Assign(*f);
    pending_cs_ = cs;
    return;
  }
  if (pending_.Same(*f)) return;
  CheckIndices(*f);
  if (cs - pending_cs_ >= kMinDelayCs) {
    WritePending(cs - pending_cs_);
    pending_cs_ = cs;
  }
  pending_.Assign(*f);
}

void GifSink::WritePending(int64_t delay_cs) {
  const int w = pending_.width, h = pending_.height;
  int x0 = 0, y0 = 0, x1 = w, y1 = h;  // the region to write, [x0, x1)
  if (!written_.pixels.empty() && written_.palette == pending_.palette) {
    imaging::Rect r = imaging::ChangedRect(written_.pixels.data(),
                                           pending_.pixels.data(), w, h);
    if (r.empty()) r = {0, 0, 1, 1};  // unchanged
    x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  }
  written_.palette = pending_.palette;
  if (written_.pixels.empty()) {
    written_.pixels = pending_.pixels;
  } else {
    for (int y = y0; y < y1; ++y)
      std::memcpy(written_.pixels.data() + size_t(y) * w + x0,
                  pending_.pixels.data() + size_t(y) * w + x0, size_t(x1 - x0));
  }
  // A delay field holds at most 65535; a longer screen repeats one pixel,
  // in pieces none of which is shorter than kMinDelayCs.
  auto piece = [](int64_t left) {
    constexpr int64_t kMaxDelayCs = 65535;
    if (left <= kMaxDelayCs) return left;
    return left - kMaxDelayCs < kMinDelayCs ? kMaxDelayCs - kMinDelayCs : kMaxDelayCs;
  };
  int64_t first = piece(delay_cs);
  WriteImage(x0, y0, x1 - x0, y1 - y0, int(first));
  for (delay_cs -= first; delay_cs > 0; delay_cs -= first) {
    first = piece(delay_cs);
    WriteImage(0, 0, 1, 1, int(first));
  }
}

void GifSink::WriteImage(int left, int top, int w, int h, int delay_cs) {
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType ext[4];
  EGifGCBToExtension(&gcb, ext);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK)
    Fail("frame delay");
  ColorMapObject* map =
      written_.palette == global_ ? nullptr : MakeMap(written_.palette);
  if (!map && gif_->Image.ColorMap) {
    // giflib drops the previous image's local table here without freeing it.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  int rc = EGifPutImageDesc(gif_, left, top, w, h, false, map);
  if (map) GifFreeMapObject(map);
  if (rc != GIF_OK) Fail("image descriptor");
  for (int y = top; y < top + h; ++y) {
    GifPixelType* row = written_.pixels.data() + size_t(y) * written_.width + left;
    if (EGifPutLine(gif_, row, w) != GIF_OK) Fail("image data");
  }
}

void GifSink::Finish(double t_end) {
  if (finished_) return;
  if (!started_) {
    finished_ = true;
    Close();
    RemoveUnfinished(file_);
    throw RecorderError("nothing was shown; " + file_.string() +
                        " not written");
  }
  int64_t end_cs = std::max(Centiseconds(time_.At(t_end)), pending_cs_);
  WritePending(end_cs - pending_cs_ + hold_cs_);
  int err = 0;
  int rc = EGifCloseFile(gif_, &err);
  gif_ = nullptr;
  if (rc != GIF_OK) Fail(GifErrorString(err));
  bool bad = std::fflush(out_) != 0 || std::ferror(out_);
  if (bad) Fail("flush");
  if (std::fclose(out_) != 0) {
    out_ = nullptr;
    Fail("close");
  }
  out_ = nullptr;
  finished_ = true;
}

}  // namespace recorder
