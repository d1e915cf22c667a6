// The recorder's sinks fed frame sequences decoded from bytes: pictures of
// any size from 1x1 up (the modes' sizes among them), palettes of 1 to 256
// colours, times that jump, stand still or go back, waits and beeps. Built
// twice: sinks_fuzz for the pictures, where the first byte picks the sink
// (b % 8: 0-3 GIF, 4-5 slides folder, 6-7 PDF handout), and video_fuzz
// (WEXA_FUZZ_VIDEO) for the videos, ten times dearer a run (b % 2: MP4,
// WebM). The next two bytes give the first
// picture's size, the fourth a GIF's hold (b / 32 seconds). Then one op a
// byte:
//
//   F DT N (X Y W H C)*N  fill N rectangles (N = 1 + n % 4), then a frame
//                         DT * 10 ms later (a video: 4 ms); any byte that
//                         is no other op is an F
//   R DT                  the same picture again, DT later
//   W DT                  a wait begins, DT later
//   B DT HZ HZ S          a beep of HZ (two bytes) for S / 100 seconds
//   S A B                 a new size (A >= 0xF0: a mode's size), cleared
//   P N SEED (R G B)*4    a palette of N + 1 colours, the first four given
//   L A B                 the same picture after a long gap of A B (big
//                         end first) centiseconds (a video: B * 4 ms)
//   E DT                  a frame of an earlier time (counts as the latest)
//   X                     a frame with an index outside its palette: the
//                         sink must refuse it with RecorderError, and the
//                         run ends there (as the recording glue ends it)
//   Z DT H                the end: Finish, DT later (or earlier when
//                         H is odd), then the file is judged (also at the
//                         end of the input)
//
// What is judged, besides no crash, no leak and no undefined behaviour:
//   - Finish throws RecorderError exactly when nothing was recorded (no
//     frame, or for slides no wait with a picture), and then leaves no file;
//   - a GIF decodes (giflib) to the frames given: its screen is the first
//     frame's size; each image but the last, composed over the ones before,
//     shows over its time what was shown at its end (a screen shorter than
//     kMinDelayCs gives way to the next) and lasts at least kMinDelayCs;
//     the last shows the final frame; the delays add up to the show's
//     length plus the hold;
//   - each slide PNG decodes (libpng) to the picture shown when a wait
//     began, consecutive repeats once; index.html lists them all;
//   - the PDF has one page a slide;
//   - a video opens (libavformat) with a video stream of the first frame's
//     size (rounded up to even) and at least one packet.
// Videos are kept cheap: pictures of at most 32x32 and at most 4 s.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gif_lib.h>
#include <png.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "recorder/gif_sink.h"
#include "recorder/letterbox.h"
#include "recorder/recorder.h"
#include "recorder/slides_sink.h"
#include "recorder/video_sink.h"
#include "fuzz/work_dir.h"

namespace {

namespace fs = std::filesystem;
using recorder::IndexedFrame;
using recorder::OwnedFrame;
using recorder::Rgb;

enum class Kind { kGif, kSlidesDir, kSlidesPdf, kWebm, kMp4 };

constexpr int kModeSizes[][2] = {{640, 350}, {640, 200}, {320, 200},
                                 {640, 480}, {720, 400}, {320, 350}};
constexpr double kVideoSeconds = 4;
constexpr double kMaxSeconds = 80000;  // below the recorder's 24 h limit

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "sinks: %s\n", what.c_str());
  std::abort();
}

std::vector<Rgb> Ega16() {
  static const uint8_t k[16][3] = {
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  std::vector<Rgb> p;
  for (const auto& c : k) p.push_back({c[0], c[1], c[2]});
  return p;
}

// A picture as the eye sees it, kept small: its colours pixel by pixel
// hashed (FNV-1a), so long shows of large frames cost little memory.
class Look {
 public:
  void Add(Rgb c) {
    for (uint8_t v : {c.r, c.g, c.b}) hash_ = (hash_ ^ v) * 1099511628211ull;
  }
  uint64_t hash() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

uint64_t LookOf(const IndexedFrame& f) {
  Look look;
  for (uint8_t p : f.pixels) look.Add(f.palette[p]);
  return look.hash();
}

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// What was given to the sink, as the judge needs it.
struct Given {
  // Each frame taken, as seen in the first frame's size, from its
  // centisecond (of the latest time seen) on; a repeat is not kept.
  struct Shown {
    int64_t cs;
    uint64_t look;
  };
  std::vector<Shown> shown;
  int width = 0, height = 0;  // the first frame's
  double latest = 0;
  // Slides: the picture shown now, the last slide, and each slide's size
  // and look.
  OwnedFrame current;
  OwnedFrame last_slide;
  struct Slide {
    int width, height;
    uint64_t look;
  };
  std::vector<Slide> slides;
};

int64_t Centiseconds(double t) { return std::llround(t * 100.0); }

// ---- reading the files back ----

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

void JudgeGif(const fs::path& file, const Given& given, double t_end, double hold) {
  int err = 0;
  GifFileType* g = DGifOpenFileName(file.c_str(), &err);
  if (!g) Fault(std::string("the GIF does not open: ") + GifErrorString(err));
  if (DGifSlurp(g) != GIF_OK) Fault("the GIF does not decode");
  const int width = g->SWidth, height = g->SHeight;
  if (width != given.width || height != given.height) Fault("the GIF's screen is not the first frame's size");
  if (g->ImageCount < 1) Fault("a GIF without images");
  const int64_t start = given.shown.front().cs;
  const int64_t length = Centiseconds(std::max(given.latest, t_end)) - start +
                         Centiseconds(std::max(0.0, hold));
  // What was shown at centisecond `cs`: the latest frame at or before it.
  auto shown_at = [&](int64_t cs) {
    uint64_t look = given.shown.front().look;
    for (const Given::Shown& s : given.shown)
      if (s.cs <= cs) look = s.look;
    return look;
  };
  std::vector<int> delays;
  // On a fault, what was given and what the file holds.
  auto fault = [&](const std::string& what) {
    std::fprintf(stderr, "frames at cs:");
    for (const Given::Shown& s : given.shown) std::fprintf(stderr, " %lld", static_cast<long long>(s.cs));
    std::fprintf(stderr, "\nimage delays:");
    for (int d : delays) std::fprintf(stderr, " %d", d);
    std::fprintf(stderr, "\n");
    Fault(what);
  };
  // Each image composed over the ones before (none is disposed of).
  std::vector<Rgb> canvas(size_t(width) * size_t(height));
  uint64_t look = 0;
  int64_t at = start;
  for (int i = 0; i < g->ImageCount; ++i) {
    const SavedImage& im = g->SavedImages[i];
    const GifImageDesc& d = im.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    if (!map || d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 ||
        d.Left + d.Width > width || d.Top + d.Height > height)
      fault("a GIF image lies outside its screen or has no colours");
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        int index = im.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
        if (index >= map->ColorCount) fault("a GIF pixel outside its colour table");
        const GifColorType& c = map->Colors[index];
        canvas[size_t(d.Top + y) * size_t(width) + size_t(d.Left + x)] = {c.Red, c.Green, c.Blue};
      }
    Look seen;
    for (Rgb c : canvas) seen.Add(c);
    look = seen.hash();
    GraphicsControlBlock gcb{};
    if (DGifSavedExtensionToGCB(g, i, &gcb) != GIF_OK) fault("a GIF image without a delay");
    delays.push_back(gcb.DelayTime);
    at += gcb.DelayTime;
    if (i + 1 == g->ImageCount) break;
    // The last shows the final frame (below), which may have come less
    // than kMinDelayCs after the screen before it and taken its place.
    if (gcb.DelayTime < recorder::GifSink::kMinDelayCs)
      fault("a GIF image of " + std::to_string(gcb.DelayTime) + " cs, not the last");
    if (look != shown_at(at - 1))
      fault("GIF image " + std::to_string(i) + " is not what was shown over its time");
  }
  DGifCloseFile(g, &err);
  if (look != given.shown.back().look) fault("the GIF does not end on the final frame");
  if (at - start != length)
    fault("the GIF's delays add up to " + std::to_string(at - start) + " cs, not " +
          std::to_string(length));
}

// A slide's look, and its size.
uint64_t ReadPng(const fs::path& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str()))
    Fault("a slide does not open: " + file.string());
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    Fault("a slide does not decode: " + file.string());
  width = int(image.width);
  height = int(image.height);
  Look look;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) look.Add({rgb[i], rgb[i + 1], rgb[i + 2]});
  return look.hash();
}

void JudgeSlidesDir(const fs::path& dir, const Given& given) {
  size_t files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  if (files != given.slides.size() + 1) Fault("the slides folder holds other files than the slides and index.html");
  for (size_t i = 0; i < given.slides.size(); ++i) {
    const Given::Slide& want = given.slides[i];
    int width = 0, height = 0;
    uint64_t look = ReadPng(dir / recorder::SlidesDirSink::SlideName(int(i) + 1), width, height);
    if (width != want.width || height != want.height || look != want.look)
      Fault("slide " + std::to_string(i + 1) + " is not the picture shown at its wait");
  }
  if (Count(Slurp(dir / "index.html"), "<figure>") != given.slides.size())
    Fault("index.html does not list every slide");
}

void JudgePdf(const fs::path& file, const Given& given) {
  const std::string pdf = Slurp(file);
  if (pdf.rfind("%PDF-", 0) != 0) Fault("the handout is no PDF");
  // cairo 1.16 writes every object in the open; a cairo that packs them
  // into object streams needs another way to count the pages.
  if (pdf.find("/ObjStm") != std::string::npos)
    Fault("the handout's objects are packed: count its pages another way");
  // Page objects, not the page tree ("/Type /Pages").
  size_t pages = Count(pdf, "/Type /Page\n") + Count(pdf, "/Type /Page ") +
                 Count(pdf, "/Type /Page/") + Count(pdf, "/Type /Page>");
  if (pages != given.slides.size())
    Fault("the handout has " + std::to_string(pages) + " pages for " +
          std::to_string(given.slides.size()) + " slides");
}

void JudgeVideo(const fs::path& file, const Given& given) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) Fault("the video does not open");
  // The containers' headers give the size; no frame needs decoding.
  int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) Fault("the video has no video stream");
  const AVCodecParameters* p = fmt->streams[stream]->codecpar;
  if (p->width != given.width + (given.width & 1) || p->height != given.height + (given.height & 1))
    Fault("the video is not the first frame's size");
  AVPacket* packet = av_packet_alloc();
  int packets = 0;
  while (av_read_frame(fmt, packet) >= 0) {
    if (packet->stream_index == stream) ++packets;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&fmt);
  if (packets == 0) Fault("the video has no picture");
}

// ---- the run ----

class Run {
 public:
  Run(Kind kind, const fs::path& out) : kind_(kind), out_(out) {
    video_ = kind == Kind::kWebm || kind == Kind::kMp4;
    palette_ = Ega16();
  }

  void Play(Bytes& in);

 private:
  int Limit() const { return video_ ? 32 : 64; }
  void Resize(int w, int h) {
    w_ = w, h_ = h;
    pixels_.assign(size_t(w) * size_t(h), 0);
  }
  // The next time, `step` seconds on, unless that passes the run's limit.
  double Later(double step) {
    const double limit = video_ ? kVideoSeconds : kMaxSeconds;
    if (t_ + step <= limit) t_ += step;
    return t_;
  }
  double Step(Bytes& in) { return in.Byte() * (video_ ? 0.004 : 0.01); }
  IndexedFrame View() const { return {w_, h_, pixels_, palette_}; }
  void Frame(double t);
  void WaitBegins(double t);
  void Invalid();
  void Finish(Bytes& in);
  void Make();

  Kind kind_;
  fs::path out_;
  bool video_ = false;
  std::unique_ptr<recorder::FrameSink> sink_;
  double hold_ = 0;
  int w_ = 0, h_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Rgb> palette_;
  double t_ = 0;
  bool ended_ = false;
  Given given_;
};

void Run::Make() {
  recorder::SinkOptions options;
  options.hold_seconds = hold_;
  options.title = "fuzz";
  options.scale = recorder::Scale::kNative;  // what the judges model
  if (kind_ == Kind::kSlidesDir || kind_ == Kind::kSlidesPdf)
    sink_ = recorder::MakeSlidesSink(out_, options);
  else if (video_)
    sink_ = recorder::MakeVideoSink(out_, options);
  else
    sink_ = recorder::MakeRecordSink(out_, options);
}

void Run::Frame(double t) {
  const IndexedFrame f = View();
  sink_->Frame(f, t);
  given_.latest = given_.shown.empty() ? t : std::max(given_.latest, t);
  if (given_.shown.empty()) given_.width = w_, given_.height = h_;
  uint64_t look;
  if (w_ == given_.width && h_ == given_.height) {
    look = LookOf(f);
  } else {
    OwnedFrame fitted;
    recorder::CentreFrame(f, given_.width, given_.height, fitted);
    look = LookOf(fitted.View());
  }
  if (given_.shown.empty() || given_.shown.back().look != look)
    given_.shown.push_back({Centiseconds(given_.latest), look});
  given_.current.Assign(f);
}

void Run::WaitBegins(double t) {
  sink_->WaitBegins(t);
  const OwnedFrame& now = given_.current;
  if (now.pixels.empty() || (!given_.slides.empty() && given_.last_slide.Same(now.View())))
    return;
  given_.last_slide = now;
  given_.slides.push_back({now.width, now.height, LookOf(now.View())});
}

void Run::Invalid() {
  // Within the sinks' contract only where no fitting can sample the bad
  // pixel away: before the first frame, or at its size.
  if (palette_.size() >= 256 ||
      (!given_.shown.empty() && (w_ != given_.width || h_ != given_.height)))
    return;
  std::vector<uint8_t> bad = pixels_;
  bad.back() = uint8_t(palette_.size());
  try {
    sink_->Frame({w_, h_, bad, palette_}, t_);
  } catch (const recorder::RecorderError&) {
    ended_ = true;
    return;
  }
  Fault("a frame with an index outside its palette was taken");
}

void Run::Finish(Bytes& in) {
  const double step = Step(in);
  const uint8_t h = in.Byte();
  const double t_end = h & 1 ? t_ - step : Later(step);
  ended_ = true;
  const bool nothing = kind_ == Kind::kSlidesDir || kind_ == Kind::kSlidesPdf
                           ? given_.slides.empty()
                           : given_.shown.empty();
  try {
    sink_->Finish(t_end);
  } catch (const recorder::RecorderError& e) {
    if (!nothing) Fault(std::string("Finish failed: ") + e.what());
    if (kind_ == Kind::kSlidesDir ? !fs::is_empty(out_) : fs::exists(out_))
      Fault("a recording of nothing left a file");
    return;
  }
  if (nothing) Fault("Finish of nothing did not fail");
  switch (kind_) {
    case Kind::kGif: JudgeGif(out_, given_, t_end, hold_); break;
    case Kind::kSlidesDir: JudgeSlidesDir(out_, given_); break;
    case Kind::kSlidesPdf: JudgePdf(out_, given_); break;
    case Kind::kWebm:
    case Kind::kMp4: JudgeVideo(out_, given_); break;
  }
}

void Run::Play(Bytes& in) {
  Resize(1 + in.Byte() % Limit(), 1 + in.Byte() % Limit());
  hold_ = in.Byte() / 32.0;
  Make();
  while (!in.empty() && !ended_) {
    switch (in.Byte()) {
      case 'R':
        Frame(Later(Step(in)));
        break;
      case 'W':
        WaitBegins(Later(Step(in)));
        break;
      case 'B': {
        double t = Later(Step(in));
        double hz = double(in.Byte() | in.Byte() << 8);
        sink_->Beep(t, hz, in.Byte() / 100.0);
        break;
      }
      case 'S': {
        uint8_t a = in.Byte(), b = in.Byte();
        if (a >= 0xF0 && !video_) {
          const auto& m = kModeSizes[(a - 0xF0) % std::size(kModeSizes)];
          Resize(m[0], m[1]);
        } else {
          Resize(1 + a % Limit(), 1 + b % Limit());
        }
        break;
      }
      case 'P': {
        size_t n = size_t(in.Byte()) + 1;
        uint32_t seed = in.Byte();
        palette_.resize(n);
        for (size_t i = 0; i < n; ++i) {
          if (i < 4) {
            uint8_t r = in.Byte(), g = in.Byte();
            palette_[i] = {r, g, in.Byte()};
          } else {
            seed = seed * 1103515245u + 12345u;
            palette_[i] = {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8)};
          }
        }
        for (uint8_t& p : pixels_) p = uint8_t(p % n);
        break;
      }
      case 'L': {
        const uint8_t a = in.Byte(), b = in.Byte();
        Frame(Later(video_ ? b * 0.004 : (a << 8 | b) * 0.01));
        break;
      }
      case 'E':
        Frame(t_ - Step(in));
        break;
      case 'X':
        Invalid();
        break;
      case 'Z':
        Finish(in);
        break;
      default: {  // 'F' and every other byte
        int n = 1 + in.Byte() % 4;
        for (int r = 0; r < n; ++r) {
          int x = in.Byte() % w_, y = in.Byte() % h_;
          int w = 1 + in.Byte() % w_, h = 1 + in.Byte() % h_;
          uint8_t c = uint8_t(in.Byte() % palette_.size());
          for (int j = y; j < std::min(h_, y + h); ++j)
            std::fill_n(pixels_.begin() + j * w_ + x, std::min(w_ - x, w), c);
        }
        Frame(Later(Step(in)));
      }
    }
  }
  if (!ended_) {
    Bytes none(nullptr, 0);
    Finish(none);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // cairo's toy fonts leave fontconfig's caches allocated until the end;
  // freed at exit, so the leak check sees only what a run leaks.
  static const bool once = [] {
#ifdef WEXA_FUZZ_VIDEO
    // One encoder thread: a fuzzer runs one input at a time, and VP9's
    // threads, one a core, cost most of a run to start and end.
    av_cpu_force_count(1);
#endif
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)once;
  static const fs::path dir = FuzzWorkDir("sinks-fuzz-");
#ifdef WEXA_FUZZ_VIDEO
  static const Kind kKinds[8] = {Kind::kMp4, Kind::kWebm, Kind::kMp4, Kind::kWebm,
                                 Kind::kMp4, Kind::kWebm, Kind::kMp4, Kind::kWebm};
#else
  static const Kind kKinds[8] = {Kind::kGif,       Kind::kGif,       Kind::kGif,
                                 Kind::kGif,       Kind::kSlidesDir, Kind::kSlidesDir,
                                 Kind::kSlidesPdf, Kind::kSlidesPdf};
#endif
  static const char* const kNames[] = {"show.gif", "slides", "handout.pdf",
                                       "show.webm", "show.mp4"};
  if (size == 0) return 0;
  const Kind kind = kKinds[data[0] % 8];
  const fs::path out = dir / kNames[int(kind)];
  fs::remove_all(out);
  Bytes in(data + 1, size - 1);
  {
    Run run(kind, out);
    run.Play(in);
  }
  fs::remove_all(out);
  return 0;
}
