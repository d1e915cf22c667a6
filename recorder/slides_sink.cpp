#include "recorder/slides_sink.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "imaging/png/png_file.h"

namespace recorder {

namespace fs = std::filesystem;

// ---- PNG ----

namespace {

std::string HtmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Whether `name` is SlideName(n) for some n > `count`: a slide of an
// earlier, longer export.
bool LaterSlide(const std::string& name, int count) {
  const std::string prefix = "slide-", suffix = ".png";
  if (name.size() <= prefix.size() + suffix.size() ||
      name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // Three digits at least, no leading zero beyond them, never 000.
  if (digits.size() < 3 || (digits.size() > 3 && digits[0] == '0') ||
      digits == "000")
    return false;
  return digits.size() > 9 || std::stol(digits) > count;
}

}  // namespace

void WritePalettedPng(const fs::path& file, const IndexedFrame& f) {
  const imaging::PngResult written = imaging::WritePalettedPng(
      file.string(), {f.width, f.height, size_t(f.width), f.pixels.data()},
      f.palette, imaging::IndexDepth::kPacked);
  if (written.kind == imaging::PngResult::kCannotOpen)
    throw RecorderError("cannot create " + file.string() + ": " +
                        written.cause);
  if (!written.ok())
    throw RecorderError("cannot write " + file.string() + ": " +
                        written.cause);
}

// ---- Directory ----

SlidesDirSink::SlidesDirSink(const fs::path& dir, std::string title)
    : dir_(dir), title_(std::move(title)) {
  where_ = dir.string();
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    throw RecorderError("cannot write slides to " + dir.string() +
                        ": not a directory");
  fs::create_directories(dir, ec);
  if (ec)
    throw RecorderError("cannot create " + dir.string() + ": " + ec.message());
}

SlidesDirSink::~SlidesDirSink() {
  try {
    Finish(0);
  } catch (const RecorderError&) {
  }
}


void SlidesDirSink::WriteSlide(const OwnedFrame& slide, int number) {
  WritePalettedPng(dir_ / SlideName(number), slide.View());
}

void SlidesDirSink::WriteEnd() {
  // The folder holds this export's slides only, as its index lists them:
  // the files an earlier, longer export left go.
  std::vector<fs::path> stale;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    fs::file_type type = it->symlink_status(type_ec).type();
    if ((type == fs::file_type::regular || type == fs::file_type::symlink) &&
        LaterSlide(it->path().filename().string(), slides()))
      stale.push_back(it->path());
  }
  if (ec)
    throw RecorderError("cannot read " + dir_.string() + ": " + ec.message());
  for (const fs::path& file : stale)
    if (!fs::remove(file, ec) && ec)
      throw RecorderError("cannot remove " + file.string() + ": " + ec.message());
  std::string title = title_.empty() ? "Slides" : title_;
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>" << HtmlEscape(title) << "</title>\n<style>\n"
       << "body{margin:24px;background:#222;color:#eee;font-family:sans-serif}\n"
       << "h1{font-size:20px;font-weight:normal}\n"
       << "main{display:flex;flex-wrap:wrap;gap:24px}\n"
       << "figure{margin:0}\n"
       << "img{display:block;width:320px;height:240px;"
          "image-rendering:pixelated;image-rendering:crisp-edges;"
          "background:#000}\n"
       << "figcaption{margin-top:6px;text-align:center}\n"
       << "a{color:inherit}\n</style>\n</head>\n<body>\n"
       << "<h1>" << HtmlEscape(title) << " (" << slides()
       << (slides() == 1 ? " slide" : " slides") << ")</h1>\n<main>\n";
  for (int i = 1; i <= slides(); ++i) {
    std::string name = SlideName(i);
    html << "<figure><a href=\"" << name << "\"><img src=\"" << name
         << "\" alt=\"Slide " << i << "\"></a><figcaption>" << i
         << "</figcaption></figure>\n";
  }
  html << "</main>\n</body>\n</html>\n";
  fs::path file = dir_ / "index.html";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out)
    throw RecorderError("cannot create " + file.string() + ": " +
                        std::strerror(errno));
  out << html.str();
  out.close();
  if (!out) throw RecorderError("cannot write " + file.string());
}

// ---- PDF ----

SlidesPdfSink::SlidesPdfSink(const fs::path& file, std::string title)
    : file_(file), title_(std::move(title)) {
  where_ = file.string();
  out_ = std::fopen(file.c_str(), "wb");
  if (!out_)
    throw RecorderError("cannot create " + file.string() + ": " +
                        std::strerror(errno));
  surface_ = cairo_pdf_surface_create_for_stream(
      [](void* sink, const unsigned char* data, unsigned int length) {
        return cairo_status_t(Write(sink, data, length));
      },
      this, kPageWidth, kPageHeight);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    std::string msg = cairo_status_to_string(cairo_surface_status(surface_));
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    std::fclose(out_);
    out_ = nullptr;
    RemoveUnfinished(file_);
    throw RecorderError("cannot create " + file.string() + ": " + msg);
  }
  if (!title_.empty())
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE,
                                   title_.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR,
                                 "WexaBASIC");
}

SlidesPdfSink::~SlidesPdfSink() {
  if (surface_) {
    try {
      Finish(0);
    } catch (const RecorderError&) {
    }
  }
  if (surface_) cairo_surface_destroy(surface_);
  if (out_) std::fclose(out_);
}

int SlidesPdfSink::Write(void* sink, const unsigned char* data,
                         unsigned int length) {
  auto* self = static_cast<SlidesPdfSink*>(sink);
  if (self->write_errno_ == 0 &&
      std::fwrite(data, 1, length, self->out_) == length)
    return CAIRO_STATUS_SUCCESS;
  if (self->write_errno_ == 0) self->write_errno_ = errno ? errno : EIO;
  return CAIRO_STATUS_WRITE_ERROR;
}

void SlidesPdfSink::Abandon() noexcept {
  if (surface_) {
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  if (out_) {
    std::fclose(out_);
    out_ = nullptr;
  }
  RemoveUnfinished(file_);
}

void SlidesPdfSink::WriteSlide(const OwnedFrame& slide, int number) {
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, slide.width, slide.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    throw RecorderError("cannot write " + file_.string() + ": slide image");
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < slide.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    const uint8_t* src = slide.pixels.data() + size_t(y) * size_t(slide.width);
    for (int x = 0; x < slide.width; ++x) {
      Rgb c = slide.palette[src[x]];
      row[x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  }
  cairo_surface_mark_dirty(image);

  cairo_t* cr = cairo_create(surface_);
  cairo_save(cr);
  cairo_translate(cr, kSlideX, kSlideY);
  cairo_scale(cr, kSlideWidth / slide.width, kSlideHeight / slide.height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, slide.width, slide.height);
  cairo_fill(cr);
  cairo_restore(cr);

  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
  const double baseline = kSlideY + kSlideHeight + 30;
  cairo_move_to(cr, kSlideX, baseline);
  cairo_show_text(cr, title_.c_str());
  std::string label = "Slide " + std::to_string(number);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, label.c_str(), &ext);
  cairo_move_to(cr, kSlideX + kSlideWidth - ext.x_advance, baseline);
  cairo_show_text(cr, label.c_str());
  cairo_show_page(cr);
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
  if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface_);
  if (st != CAIRO_STATUS_SUCCESS) Fail(st);
}

void SlidesPdfSink::WriteEnd() {
  cairo_surface_finish(surface_);
  cairo_status_t st = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (st != CAIRO_STATUS_SUCCESS) Fail(st);
  // The last pages may still be in the stream's buffer.
  std::FILE* out = out_;
  out_ = nullptr;
  const bool flushed = std::fflush(out) == 0;
  if (!flushed && write_errno_ == 0) write_errno_ = errno;
  if (std::fclose(out) != 0 && flushed && write_errno_ == 0) write_errno_ = errno;
  if (write_errno_ != 0) Fail(CAIRO_STATUS_WRITE_ERROR);
}

void SlidesPdfSink::Fail(int status) const {
  throw RecorderError("cannot write " + file_.string() + ": " +
                      (status == CAIRO_STATUS_WRITE_ERROR && write_errno_ != 0
                           ? std::strerror(write_errno_)
                           : cairo_status_to_string(cairo_status_t(status))));
}

}  // namespace recorder
