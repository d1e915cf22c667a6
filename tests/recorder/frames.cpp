/*
 * Makes paletted test frames and reads GIF, PNG, video and PDF files back into plain structures
 * that tests can compare. The GIF and PNG readers throw on a bad file, while a video that can't be
 * opened or a slide rendered at the wrong size is recorded as a gtest failure. PDF pages go
 * through pdftoppm and pdftotext, run in a directory the caller gives. Luma holds brightness from
 * an RGB PNG as well as from decoded video, so MeanDifference can set one against the other;
 * FrameAt and Peak look up a decoded video by time.
 */
#include "tests/recorder/frames.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/support/run.h"

namespace recorder::test {

// The position is the palette index; Screen relies on 15 being white for its text blocks.
std::vector<Rgb> Ega16() {
  return {{0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
          {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
          {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
          {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
}

std::vector<Rgb> Ramp256() {
  std::vector<Rgb> p(256);
  // Red equals the index, so no two entries are alike. Blue wraps at 256: entry 40 gets 280 - 256
  // = 24.
  for (int i = 0; i < 256; ++i)
    p[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  return p;
}

// Clips at the right and bottom edges only, so x and y must not be negative.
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
    // A character is a solid 6 x 10 block inside an 8 x 14 cell: column 2 of row 1 fills x 17 to
    // 22 and y 16 to 25. A space leaves the fill showing.
    if (c != ' ') FillRect(f, col * 8 + 1, row * 14 + 2, 6, 10, 15);
    ++col;
  }
  return f;
}

static std::vector<Rgb> Colors(const ColorMapObject* map) {
  std::vector<Rgb> out;
  // A GIF may lack a global or a local colour map; that gives an empty list.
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
  // Pixels that no image has covered yet read as index 0.
  canvas.pixels.assign(size_t(canvas.width) * canvas.height, 0);
  for (int i = 0; i < g->ImageCount; ++i) {
    const SavedImage& im = g->SavedImages[i];
    for (int e = 0; e < im.ExtensionBlockCount; ++e) {
      const ExtensionBlock& b = im.ExtensionBlocks[e];
      // giflib keeps the data that follows the application name as the next extension block, hence
      // the look at e + 1.
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < im.ExtensionBlockCount) {
        const ExtensionBlock& d = im.ExtensionBlocks[e + 1];
        // The two bytes after the 1 are the repeat count, and 0 means repeat for ever; a finite
        // count leaves loops false.
        out.loops = d.ByteCount == 3 && d.Bytes[0] == 1 && d.Bytes[1] == 0 && d.Bytes[2] == 0;
      }
    }
    // An image without a graphics control block ends up with a delay of 0.
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(g, i, &gcb);
    GifImage r;
    r.left = im.ImageDesc.Left;
    r.top = im.ImageDesc.Top;
    r.width = im.ImageDesc.Width;
    r.height = im.ImageDesc.Height;
    r.delay_cs = gcb.DelayTime;
    r.colors = im.ImageDesc.ColorMap ? Colors(im.ImageDesc.ColorMap) : global;
    // Images are laid over what earlier ones left: a 10 x 10 image changes 100 pixels and the rest
    // carries over.
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        canvas.pixels[size_t(r.top + y) * canvas.width + r.left + x] =
            im.RasterBits[size_t(y) * r.width + x];
    // A copy, since the next image goes on painting the same canvas.
    r.canvas = canvas;
    out.images.push_back(std::move(r));
  }
  DGifCloseFile(g, &err);
  return out;
}

namespace {

// A PNG of `color_type` (paletted: an index a byte; RGB: three bytes a
// pixel), rows one after another, with its palette.
struct RawPng {
  int width = 0, height = 0;
  std::vector<Rgb> palette;
  std::vector<uint8_t> data;
};

RawPng ReadPng(const std::filesystem::path& file, int color_type) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + file.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  RawPng out;
  // libpng reports errors by jumping back here, so this has to be set before the first read. The
  // branch frees both structures and closes the file before it throws.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    throw std::runtime_error("bad PNG " + file.string());
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // png_error doesn't return: it lands in the branch above, and the caller gets the same exception
  // as for a damaged file.
  if (png_get_color_type(png, info) != color_type) png_error(png, "not of the kind asked for");
  // Spreads indices of 1, 2 or 4 bits to a byte each, which ReadPalettedPng needs to use the data
  // as pixels directly.
  png_set_packing(png);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int n = 0;
  // For an RGB file n stays 0 and the palette stays empty.
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png, info, &plte, &n);
  for (int i = 0; i < n; ++i) out.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  // Must come before the row size is asked for, so that the unpacking counts: ten pixels of 4 bits
  // take 5 bytes in the file but 10 here.
  png_read_update_info(png, info);
  const size_t row = png_get_rowbytes(png, info);
  out.data.resize(row * size_t(out.height));
  for (int y = 0; y < out.height; ++y) png_read_row(png, out.data.data() + size_t(y) * row, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

}  // namespace

OwnedFrame ReadPalettedPng(const std::filesystem::path& file) {
  RawPng raw = ReadPng(file, PNG_COLOR_TYPE_PALETTE);
  OwnedFrame out;
  out.width = raw.width;
  out.height = raw.height;
  out.palette = std::move(raw.palette);
  out.pixels = std::move(raw.data);
  return out;
}

Luma ReadRgbPngLuma(const std::filesystem::path& file) {
  const RawPng raw = ReadPng(file, PNG_COLOR_TYPE_RGB);
  Luma out{raw.width, raw.height, std::vector<uint8_t>(size_t(raw.width) * raw.height)};
  for (size_t i = 0; i < out.y.size(); ++i) {
    const double r = raw.data[3 * i], g = raw.data[3 * i + 1], b = raw.data[3 * i + 2];
    // BT.601 weights in the limited range of video: black gives 16, white 16 + 219 = 235, and pure
    // red 81.
    out.y[i] = uint8_t(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
  }
  return out;
}

double MeanDifference(const Luma& a, const Luma& b) {
  // The largest difference possible, so pictures of unlike size never pass as close; the empty
  // case also avoids a division by zero.
  if (a.width != b.width || a.height != b.height || a.y.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.y.size(); ++i) sum += std::abs(int(a.y[i]) - int(b.y[i]));
  return sum / double(a.y.size());
}

size_t DecodedVideo::FrameAt(double t) const {
  // Finds the last frame that has started by t, with a microsecond's allowance for rounded times.
  // With frames at 0, 0.033 and 0.067, t = 0.05 gives frame 1. A time before the first frame, or
  // an empty list, gives 0.
  size_t at = 0;
  while (at + 1 < times.size() && times[at + 1] <= t + 1e-6) ++at;
  return at;
}

DecodedVideo DecodeVideo(const std::filesystem::path& file, bool keep_planes) {
  DecodedVideo d;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << file;
    return d;
  }
  avformat_find_stream_info(fmt, nullptr);
  int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVCodecContext* dec[2] = {nullptr, nullptr};
  // Slot 0 is video and slot 1 sound, here and in drain; a negative index means the file has no
  // such stream.
  int index[2] = {vi, ai};
  for (int k = 0; k < 2; ++k) {
    if (index[k] < 0) continue;
    const AVCodecParameters* par = fmt->streams[index[k]]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    dec[k] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec[k], par);
    avcodec_open2(dec[k], codec, nullptr);
  }
  if (vi >= 0) {
    const AVStream* st = fmt->streams[vi];
    d.width = st->codecpar->width;
    d.height = st->codecpar->height;
    d.sar = av_guess_sample_aspect_ratio(fmt, fmt->streams[vi], nullptr);
    d.video_codec = st->codecpar->codec_id;
  }
  if (ai >= 0) d.audio_codec = fmt->streams[ai]->codecpar->codec_id;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int k) {
    // One packet can yield no frame or several, so the decoder is read until it has nothing more
    // to give.
    while (avcodec_receive_frame(dec[k], frame) == 0) {
      if (k == 0) {
        const AVStream* vs = fmt->streams[vi];
        // Times count from the stream's own start: in a time base of 1/1000, stamp 1500 with start
        // 500 is 1.0 s.
        const double at = double(frame->best_effort_timestamp - (vs->start_time == AV_NOPTS_VALUE ? 0 : vs->start_time)) * av_q2d(vs->time_base);
        d.times.push_back(at);
        d.seconds = std::max(d.seconds, at + 1.0 / 30);  // a frame lasts 1/30 s
        if (keep_planes) {
          Luma plane{frame->width, frame->height, {}};
          // Rows are copied one at a time because linesize may include padding beyond the
          // picture's width.
          for (int y = 0; y < frame->height; ++y)
            plane.y.insert(plane.y.end(), frame->data[0] + size_t(y) * frame->linesize[0],
                           frame->data[0] + size_t(y) * frame->linesize[0] + frame->width);
          d.planes.push_back(std::move(plane));
        }
        ++d.frames;
        // The brightness at pixel 16,16 stands for the frame, so the picture must be larger than
        // that both ways.
        d.luma.push_back(frame->data[0][16 * frame->linesize[0] + 16]);
      } else {
        double tb = av_q2d(fmt->streams[ai]->time_base);
        double t0 = static_cast<double>(frame->pts) * tb;
        // Takes the first plane as one float a sample, which is the first channel of planar float
        // sound.
        const float* s = reinterpret_cast<const float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
          d.sound.push_back({t0 + double(i) / frame->sample_rate, std::fabs(s[i])});
      }
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    // Packets of other streams get -1 and are dropped.
    int k = pkt->stream_index == vi ? 0 : pkt->stream_index == ai ? 1 : -1;
    if (k >= 0 && dec[k]) {
      avcodec_send_packet(dec[k], pkt);
      drain(k);
    }
    av_packet_unref(pkt);
  }
  for (int k = 0; k < 2; ++k)
    if (dec[k]) {
      // A null packet tells the decoder that the input has ended. Without it, frames still held
      // back for reordering would be missing from the end.
      avcodec_send_packet(dec[k], nullptr);
      drain(k);
      avcodec_free_context(&dec[k]);
    }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return d;
}

// The loudest |sample| between two times.
float Peak(const DecodedVideo& d, double from, double to) {
  // The span takes in its start but not its end, so neighbouring spans share no sample. One
  // without samples gives 0, the same as silence.
  float peak = 0;
  for (auto [t, v] : d.sound)
    if (t >= from && t < to) peak = std::max(peak, v);
  return peak;
}

// The part (x, y, w, h) in device pixels of `pdf`'s page `page`, drawn by
// pdftoppm at `scale` device pixels a point; its file kept in `dir`.
static Ppm RenderPdfRegion(const std::filesystem::path& pdf, int page,
                    const std::filesystem::path& dir, int scale, int x, int y,
                    int w, int h) {
  // With -singlefile pdftoppm adds only .ppm to this stem, with no page number of its own.
  std::string stem = (dir / ("region" + std::to_string(page))).string();
  // A point is 1/72 inch, so a scale of 4 means 288 dots an inch.
  test_support::Exec({PDFTOPPM, "-r", std::to_string(72 * scale), "-singlefile", "-f",
                      std::to_string(page), "-l", std::to_string(page), "-x",
                      std::to_string(x), "-y", std::to_string(y), "-W", std::to_string(w),
                      "-H", std::to_string(h), pdf.string(), stem},
                     dir);
  std::string s = ReadFile(stem + ".ppm");
  Ppm p;
  int maxval = 0, used = 0;
  std::sscanf(s.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &used);
  // One whitespace byte ends the header. Just that one is skipped, because pixel data may itself
  // begin with bytes that look like whitespace.
  p.data = s.substr(size_t(used) + 1);
  return p;
}

int SlideMismatches(const std::filesystem::path& pdf, int page,
                    const std::filesystem::path& dir, const OwnedFrame& want,
                    double x, double y, double w, double h, int* checked) {
  // At least four device pixels a slide pixel: the renderer's own rounding
  // moves an edge by up to one.
  const int scale = std::max(4, int(std::ceil(4.0 * want.width / w)));
  // Two device pixels more on each side bring some of the page round the slide into the picture,
  // for the corner check at the end.
  const int left = int(std::floor(x * scale)) - 2, top = int(std::floor(y * scale)) - 2;
  const int width = int(std::ceil(w * scale)) + 4, height = int(std::ceil(h * scale)) + 4;
  const Ppm img = RenderPdfRegion(pdf, page, dir, scale, left, top, width, height);
  if (img.width != width || img.height != height) {
    ADD_FAILURE() << "rendered " << img.width << "x" << img.height;
    return -1;
  }
  // Where the slide starts inside the rendered part, fraction included: x = 10.3 at scale 4 is
  // 41.2, left is 39 and x0 is 2.2.
  const double x0 = x * scale - left, y0 = y * scale - top;
  const double cw = w * scale / want.width, ch = h * scale / want.height;
  // Away from each slide pixel's edges by one and a half device pixels.
  auto inside = [](double f, double size) {
    // At the smallest size of 4, positions from 1.5 to 2.5 remain, a band one device pixel wide,
    // so each slide pixel is still sampled.
    const double at = (f - std::floor(f)) * size;
    return at >= 1.5 && size - at >= 1.5;
  };
  int bad = 0, seen = 0;
  for (int py = 0; py < img.height; ++py) {
    // The half takes the centre of the device pixel.
    const double fy = (py + 0.5 - y0) / ch;
    if (fy < 0 || fy >= want.height || !inside(fy, ch)) continue;
    for (int px = 0; px < img.width; ++px) {
      const double fx = (px + 0.5 - x0) / cw;
      if (fx < 0 || fx >= want.width || !inside(fx, cw)) continue;
      const uint8_t index = want.pixels[size_t(fy) * size_t(want.width) + size_t(fx)];
      ++seen;
      // Each mismatch is counted, but only the first five are printed.
      if (!(img.At(px, py) == want.palette[index]) && bad++ < 5)
        ADD_FAILURE() << "slide pixel " << int(fx) << "," << int(fy) << " device " << px << "," << py << ": " << int(img.At(px, py).r) << " " << int(img.At(px, py).g) << " " << int(img.At(px, py).b) << " for " << int(want.palette[index].b);
    }
  }
  // Round it: the white page.
  if (!(img.At(0, 0) == Rgb{255, 255, 255}) ||
      !(img.At(img.width - 1, img.height - 1) == Rgb{255, 255, 255})) {
    ADD_FAILURE() << "not white round the slide";
    ++bad;
  }
  // Lets the caller see that pixels were really compared, since 0 mismatches out of 0 would prove
  // nothing.
  if (checked) *checked = seen;
  return bad;
}

std::string PdfText(const std::filesystem::path& pdf, int page,
                    const std::filesystem::path& dir, bool bbox) {
  std::vector<std::string> argv = {PDFTOTEXT, "-f", std::to_string(page), "-l",
                                   std::to_string(page)};
  if (bbox) argv.push_back("-bbox");
  // The dash in place of an output file sends the text to standard output, where Exec picks it up.
  argv.insert(argv.end(), {pdf.string(), "-"});
  std::string out = test_support::Exec(argv, dir).out;
  if (!bbox) return out;
  // <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>
  std::string words;
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
      "yMax=\"([0-9.]+)\">([^<]*)</word>");
  // Each word becomes a line of left, top, right, bottom and text, in points from the page's top
  // left corner.
  for (std::sregex_iterator it(out.begin(), out.end(), word), end; it != end; ++it)
    words += (*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " " +
             (*it)[4].str() + " " + (*it)[5].str() + "\n";
  return words;
}

}  // namespace recorder::test
