// The studio's program in the page (studio.js): the checker, the player's
// replay and the recorder's rules, called by the page between its events;
// nothing here waits. The script is a file of the module's own folder
// (studio_file); what is found goes to the page's Module.studioOut:
//   diagnostics(json)           the check: {errors, warnings, shown, list}
//   items(int32s)               the items as the player reads them, 7 ints
//                               an item (see ItemRead): kind, begin, end,
//                               keyword, keyword end, text, text end
//   wait(at, slide)             each wait the show begins (see Wait)
//   thumb(slide, key, rgba, w, h)   a slide's picture, small; rgba null when
//                               the page has the picture of `key` already
//   picture(slide, rgba, w, h)  a slide's picture, as the player shows it
//   gifScreen(w, h, rgb), gifImage(left, top, w, h, delay_cs, rgb or null,
//     indices), gifEnd()        a GIF as the recorder's rules make it
//   slide(file, rgb, w, h, indices)   a slide of the export, and its file
//                               name in a folder of slides
//   error(text)                 an export that failed
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "imaging/scaling.h"
#include "interpreter/check.h"
#include "interpreter/diagnostic.h"
#include "interpreter/open_script.h"
#include "platform/display.h"
#include "platform/host.h"
#include "hosts/core/frame_view.h"
#include "recorder/slides.h"
#include "script/item_reader.h"
#include "text/code_page_437.h"
#include "web/studio_record.h"
#include "web/studio_replay.h"

// clang-format off
EM_JS(void, studio_out_diagnostics, (const char* json), {
  Module.studioOut.diagnostics(UTF8ToString(json));
});
EM_JS(void, studio_out_items, (const int32_t* items, int count), {
  Module.studioOut.items(HEAP32.slice(items >> 2, (items >> 2) + count * 7));
});
EM_JS(void, studio_out_wait, (double at, int slide), {
  Module.studioOut.wait(at, slide);
});
EM_JS(void, studio_out_thumb, (int slide, double key, const uint8_t* rgba, int w, int h), {
  Module.studioOut.thumb(slide, key, rgba ? HEAPU8.subarray(rgba, rgba + w * h * 4) : null, w, h);
});
EM_JS(void, studio_out_picture, (int slide, const uint8_t* rgba, int w, int h), {
  Module.studioOut.picture(slide, HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(void, studio_out_gif_screen, (int w, int h, const uint8_t* rgb, int colours), {
  Module.studioOut.gifScreen(w, h, HEAPU8.subarray(rgb, rgb + colours * 3));
});
EM_JS(void, studio_out_gif_image, (int left, int top, int w, int h, int delay,
                                   const uint8_t* rgb, int colours, const uint8_t* indices), {
  Module.studioOut.gifImage(left, top, w, h, delay,
                            rgb ? HEAPU8.subarray(rgb, rgb + colours * 3) : null,
                            HEAPU8.subarray(indices, indices + w * h));
});
EM_JS(void, studio_out_gif_end, (), { Module.studioOut.gifEnd(); });
EM_JS(void, studio_out_slide, (const char* file, const uint8_t* rgb, int colours, int w, int h,
                               const uint8_t* indices), {
  Module.studioOut.slide(UTF8ToString(file), HEAPU8.subarray(rgb, rgb + colours * 3), w, h,
                         HEAPU8.subarray(indices, indices + w * h));
});
EM_JS(void, studio_out_error, (const char* text), {
  Module.studioOut.error(UTF8ToString(text));
});
// clang-format on

namespace web {
namespace {

constexpr const char* kFolder = "/studio";
// Diagnostics listed (the summary counts them all).
constexpr size_t kShown = 500;
// A thumbnail: the picture at 4:3, as the window scales it.
constexpr int kThumbWidth = 160, kThumbHeight = 120;

void Json(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (uint8_t(c) < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(uint8_t(c)));
      out += hex;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A message as the page shows it: printable UTF-8, the script's text as
// the player reads it (code page 437).
void JsonMessage(std::string& out, const std::string& message) {
  Json(out, interpreter::Printable(message, true));
}

std::string DiagnosticsJson(const interpreter::CheckSummary& summary) {
  std::string out = "{\"errors\":" + std::to_string(summary.errors) +
                    ",\"warnings\":" + std::to_string(summary.warnings) +
                    ",\"folded\":" + std::to_string(summary.folded) + ",\"list\":[";
  bool first = true;
  for (const interpreter::Diagnostic& d : summary.first) {
    if (!first) out += ',';
    first = false;
    out += "{\"line\":" + std::to_string(d.line) + ",\"column\":" +
           std::to_string(d.column) + ",\"error\":" + (d.error ? "true" : "false") +
           ",\"message\":";
    JsonMessage(out, d.message);
    out += ",\"notes\":[";
    for (size_t i = 0; i < d.notes.size(); ++i) {
      const interpreter::Note& n = d.notes[i];
      if (i) out += ',';
      out += "{\"line\":" + std::to_string(n.line) + ",\"column\":" +
             std::to_string(n.column) + ",\"message\":";
      JsonMessage(out, n.message);
      out += '}';
    }
    out += ']';
    if (d.fix) {
      // The text as bytes: code page 437, or the UTF-8 mark.
      out += ",\"fix\":{\"lineEnds\":" + std::string(d.fix->line_ends ? "true" : "false") +
             ",\"line\":" + std::to_string(d.fix->line) + ",\"column\":" +
             std::to_string(d.fix->column) + ",\"length\":" +
             std::to_string(d.fix->length) + ",\"bytes\":[";
      for (size_t i = 0; i < d.fix->text.size(); ++i)
        out += (i ? "," : "") + std::to_string(uint8_t(d.fix->text[i]));
      out += "]}";
    }
    out += '}';
  }
  return out + "]}";
}

// The picture of `frame` as the player's page shows it: RGBA bytes.
void Rgba(const platform::FrameSource& frame, int& w, int& h,
          std::vector<uint32_t>& out) {
  platform::Image image;
  platform::RenderFrame(frame, true, image);
  hosts::Compose(image, *frame.mode, false, 0, 0, out);
  w = image.width;
  h = image.height;
}
void ToRgba(std::vector<uint32_t>& argb) {
  for (uint32_t& v : argb)  // 0xAARRGGBB as bytes R G B A
    v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
}

// A key for a slide's picture: the same picture, the same key.
uint64_t Key(const platform::FrameSource& frame) {
  uint64_t h = 1469598103934665603ull ^ uint64_t(frame.mode ? frame.mode->number : -1);
  auto mix = [&](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(frame.page.data(), frame.page.size());
  mix(frame.registers.data(), frame.registers.size());
  if (frame.mode && frame.mode->palette == platform::Palette::kDac256)
    mix(reinterpret_cast<const uint8_t*>(frame.dac.data()), sizeof frame.dac);
  return h >> 11;  // a double holds it exactly
}

// The pictures the page has thumbnails of.
std::unordered_set<uint64_t> thumbs;

std::string Name(const char* name) { return name ? name : ""; }

// The page's GIF encoder, fed what the plan decides.
class PageGif : public recorder::GifWriter {
 public:
  void Screen(int width, int height, const std::vector<recorder::Rgb>& colours) override {
    studio_out_gif_screen(width, height, Bytes(colours), int(colours.size()));
  }
  void Image(const recorder::PlannedGifImage& image) override {
    rows_.resize(size_t(image.width) * size_t(image.height));
    for (int y = 0; y < image.height; ++y)
      std::copy_n(image.pixels + size_t(y) * image.stride, image.width,
                  rows_.begin() + ptrdiff_t(y) * image.width);
    const uint8_t* local = image.local ? Bytes(*image.local) : nullptr;
    studio_out_gif_image(image.left, image.top, image.width, image.height, image.delay_cs,
                         local, image.local ? int(image.local->size()) : 0, rows_.data());
  }
  void End() override { studio_out_gif_end(); }

 private:
  const uint8_t* Bytes(const std::vector<recorder::Rgb>& colours) {
    rgb_.clear();
    for (const recorder::Rgb& c : colours) rgb_.insert(rgb_.end(), {c.r, c.g, c.b});
    return rgb_.data();
  }
  std::vector<uint8_t> rgb_, rows_;
};

// The page's slide writer.
class PageSlides : public recorder::SlideSink {
 protected:
  void WriteSlide(const recorder::OwnedFrame& slide,
                  const std::vector<recorder::TextRun>&, int number) override {
    std::vector<uint8_t> rgb;
    for (const recorder::Rgb& c : slide.palette) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    studio_out_slide(recorder::SlideFileName(number).c_str(), rgb.data(),
                     int(slide.palette.size()), slide.width, slide.height, slide.pixels.data());
  }
  void WriteEnd() override {}
  void Abandon() noexcept override {}
};

// Runs an export; its failure is told to the page. Returns the program's
// exit status, -1 when the export failed.
template <typename Run>
int Export(Run run) {
  try {
    return run();
  } catch (const platform::HostFailure& f) {
    studio_out_error(f.what());
  } catch (const std::exception& e) {
    studio_out_error(e.what());
  }
  return -1;
}

}  // namespace
}  // namespace web

extern "C" {

// The characters codes 0-255 show, as code points (0 as itself).
EMSCRIPTEN_KEEPALIVE const uint32_t* studio_code_page() {
  static uint32_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = text::Cp437ToUnicode(uint8_t(i));
  return table;
}

// The code a character is written as in code page 437 (its look-alike's
// for some), -1 when it has none.
EMSCRIPTEN_KEEPALIVE int studio_cp437(uint32_t code_point) {
  const std::optional<uint8_t> c = text::UnicodeToCp437(code_point);
  return c ? int(*c) : -1;
}

// Where a picture goes on a canvas, as the player's page asks wexa_view.
EMSCRIPTEN_KEEPALIVE const int32_t* studio_view(int width, int height, int picture_width,
                                                int picture_height) {
  static int32_t view[6];
  const imaging::View v = imaging::SharpView(width, height, picture_width, picture_height);
  const int32_t out[6] = {v.out.x, v.out.y, v.out.w, v.out.h, v.fx, v.fy};
  std::copy(std::begin(out), std::end(out), std::begin(view));
  return view;
}

// The script `name` is now `size` bytes at `bytes`. 0, or -1 when the
// file cannot be written.
EMSCRIPTEN_KEEPALIVE int studio_file(const char* name, const uint8_t* bytes, int size) {
  static bool made = false;
  if (!made) {
    ::mkdir(web::kFolder, 0777);
    if (::chdir(web::kFolder) != 0) return -1;
    made = true;
  }
  std::FILE* out = std::fopen(web::Name(name).c_str(), "wb");
  if (!out) return -1;
  const bool written = std::fwrite(bytes, 1, size_t(size), out) == size_t(size);
  return std::fclose(out) == 0 && written ? 0 : -1;
}

// The page has no thumbnails any more: every slide's is sent again.
EMSCRIPTEN_KEEPALIVE void studio_forget() { web::thumbs.clear(); }

// The check of script `name`, its items, its waits and its slides'
// thumbnails. Returns the number of slides, -1 when the script cannot be
// read.
EMSCRIPTEN_KEEPALIVE int studio_check(const char* name) {
  std::vector<int32_t> items;
  {
    std::unique_ptr<interpreter::FileSource> source = interpreter::FileSource::Open(web::Name(name));
    if (!source) return -1;
    const interpreter::CheckSummary summary = interpreter::CheckScript(
        *source, false, web::kShown, [&](const interpreter::ItemRead& r) {
          items.insert(items.end(), {int32_t(r.kind), int32_t(r.begin), int32_t(r.end),
                                     int32_t(r.keyword), int32_t(r.keyword_end),
                                     int32_t(r.text), int32_t(r.text_end)});
        });
    studio_out_diagnostics(web::DiagnosticsJson(summary).c_str());
  }
  studio_out_items(items.data(), int(items.size() / 7));
  int slides = 0;
  std::vector<uint32_t> argb;
  web::ReplayShow(web::Name(name), 0, [&](const web::Wait& w, const platform::FrameSource* f) {
    studio_out_wait(double(w.at), w.slide);
    slides = w.slide;
    if (!f) return;
    const uint64_t key = web::Key(*f);
    if (!web::thumbs.insert(key).second) {
      studio_out_thumb(w.slide, double(key), nullptr, 0, 0);
      return;
    }
    int pw, ph;
    web::Rgba(*f, pw, ph, argb);
    std::vector<uint32_t> small =
        imaging::ScaleSharp(argb, pw, ph, web::kThumbWidth, web::kThumbHeight);
    web::ToRgba(small);
    studio_out_thumb(w.slide, double(key), reinterpret_cast<const uint8_t*>(small.data()),
                     web::kThumbWidth, web::kThumbHeight);
  });
  return slides;
}

// The picture of slide `slide` of script `name`, as the player shows it.
// Returns the slide shown (the last one when the show has fewer).
EMSCRIPTEN_KEEPALIVE int studio_picture(const char* name, int slide) {
  platform::FrameSource last;
  int shown = 0;
  web::ReplayShow(web::Name(name), slide, [&](const web::Wait& w, const platform::FrameSource* f) {
    if (!f) return;
    last = *f;
    shown = w.slide;
  });
  if (!shown) return 0;
  std::vector<uint32_t> argb;
  int w, h;
  web::Rgba(last, w, h, argb);
  web::ToRgba(argb);
  studio_out_picture(shown, reinterpret_cast<const uint8_t*>(argb.data()), w, h);
  return shown;
}

// Script `name` recorded as `wexapro --headless --record FILE.gif` records
// it, with --hold `hold` and slide times `slide_seconds` (0: none).
EMSCRIPTEN_KEEPALIVE int studio_gif(const char* name, double slide_seconds, double hold) {
  return web::Export([&] {
    web::PageGif gif;
    return web::Record(web::Name(name), slide_seconds, web::GifSink(gif, hold));
  });
}

// Its slides, as `--slides DIR` makes them.
EMSCRIPTEN_KEEPALIVE int studio_slides(const char* name, double slide_seconds) {
  return web::Export([&] {
    return web::Record(web::Name(name), slide_seconds, std::make_unique<web::PageSlides>());
  });
}

}  // extern "C"
