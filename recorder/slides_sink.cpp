/*
 * Writes slides as a directory of PNG files with an index page, or as a PDF handout drawn with
 * cairo. Both take their slides from SlideSink, which calls WriteSlide for each and WriteEnd after
 * the last. The directory writes a PNG at once and holds back just its text; the PDF holds packed
 * pictures until WriteEnd, since its labels need the total. Errors leave as RecorderError, on
 * which SlideSink calls Abandon.
 */
#include "recorder/slides_sink.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "imaging/png/png_file.h"
#include "text/utf8.h"

namespace recorder {

namespace fs = std::filesystem;

// ---- PNG ----

namespace {

// Works byte by byte, which is sound for UTF-8 because the bytes of its longer characters are all
// 0x80 or above. The apostrophe stays as it is, so attributes built from the result must use
// double quotes.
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
  // With a count of 12, "013" and "1000" are later slides, while "012", "13" and "0013" are not:
  // the first is current, the others are not names an export gives.
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // Three digits at least, no leading zero beyond them, never 000.
  if (digits.size() < 3 || (digits.size() > 3 && digits[0] == '0') ||
      digits == "000")
    return false;
  // More than nine digits count as later without being converted, which keeps std::stol within
  // range where long has 32 bits.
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
  // A directory that is already there is no error here, so a second export can go into the same
  // folder.
  fs::create_directories(dir, ec);
  if (ec)
    throw RecorderError("cannot create " + dir.string() + ": " + ec.message());
}

// Finishes a run that was not finished by its caller; after an earlier Finish this does nothing.
// The error is dropped because an exception must not leave a destructor.
SlidesDirSink::~SlidesDirSink() {
  try {
    Finish(0);
  } catch (const RecorderError&) {
  }
}

void SlidesDirSink::WriteSlide(const OwnedFrame& slide,
                               const std::vector<TextRun>& text, int number) {
  WritePalettedPng(dir_ / SlideName(number), slide.View());
  // Added once the PNG is written, so entry i - 1 belongs to slide i when WriteEnd builds the
  // index.
  alts_.push_back(SlideTextLine(text));
}

// Joins the runs into one line that reads as sentences. A run of box drawing vanishes, "  Hello
// world " becomes "Hello world", and a following "Next" makes it "Hello world. Next"; after
// "Hello!" a blank alone would join them.
std::string SlideTextLine(const std::vector<TextRun>& text) {
  std::string line;
  for (const TextRun& run : text) {
    // Box drawing and blocks (U+2500-U+259F) and runs of blanks become one
    // blank.
    std::string words;
    std::string_view rest = run.text;
    while (!rest.empty()) {
      const text::Utf8Char c = text::DecodeUtf8(rest);
      // A byte that does not decode is taken alone and copied as it is, so the loop still moves
      // on.
      const size_t length = c.kind == text::Utf8Char::kChar ? c.length : 1;
      const bool blank = rest[0] == ' ' || rest[0] == '\t' ||
                         (c.kind == text::Utf8Char::kChar &&
                          c.code_point >= 0x2500 && c.code_point <= 0x259F);
      if (!blank)
        words.append(rest.substr(0, length));
      else if (!words.empty() && words.back() != ' ')
        words += ' ';
      rest.remove_prefix(length);
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    if (words.empty()) continue;
    if (!line.empty()) {
      const char last = line.back();
      line += last == '.' || last == '!' || last == '?' || last == ':' ? " " : ". ";
    }
    line += words;
  }
  return line;
}

void SlidesDirSink::WriteEnd() {
  // The folder holds this export's slides only, as its index lists them:
  // the files an earlier, longer export left go.
  std::vector<fs::path> stale;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    fs::file_type type = it->symlink_status(type_ec).type();
    // The link itself is looked at, not its target, so a symlink with a slide's name is removed as
    // a link. Directories of such a name stay. The paths are gathered first and removed after the
    // walk, since it is unspecified whether an iterator sees changes made meanwhile.
    if ((type == fs::file_type::regular || type == fs::file_type::symlink) &&
        LaterSlide(it->path().filename().string(), slides()))
      stale.push_back(it->path());
  }
  // The loop also stops on an error, so this tells a failed walk from a complete one.
  if (ec)
    throw RecorderError("cannot read " + dir_.string() + ": " + ec.message());
  // remove returns false with no error for a file that is already gone, which is accepted.
  for (const fs::path& file : stale)
    if (!fs::remove(file, ec) && ec)
      throw RecorderError("cannot remove " + file.string() + ": " + ec.message());
  std::string title = title_.empty() ? "Slides" : title_;
  const std::string of = " of " + std::to_string(slides());
  std::ostringstream html;
  // Each slide at 4:3, as large as a column: one column up to 2 x 560 CSS
  // pixels, a grid beyond.
  html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       << "<title>" << HtmlEscape(title) << "</title>\n<style>\n"
       << "body{margin:16px;background:#222;color:#eee;font-family:sans-serif}\n"
       << "h1{font-size:20px;font-weight:normal}\n"
       << "main{display:grid;gap:24px;"
          "grid-template-columns:repeat(auto-fill,minmax(min(100%,560px),1fr))}\n"
       << "figure{margin:0}\n"
       << "img{display:block;width:100%;height:auto;aspect-ratio:4/3;"
          "image-rendering:pixelated;image-rendering:crisp-edges;"
          "background:#000}\n"
       << "figcaption{margin-top:6px;text-align:center}\n"
       << "a{color:inherit}\n</style>\n</head>\n<body>\n"
       << "<h1>" << HtmlEscape(title) << " (" << slides()
       << (slides() == 1 ? " slide" : " slides") << ")</h1>\n<main>\n";
  for (int i = 1; i <= slides(); ++i) {
    const std::string name = SlideName(i);
    const std::string& words = alts_[size_t(i - 1)];
    html << "<figure><a href=\"" << name << "\"><img src=\"" << name
         << "\" width=\"640\" height=\"480\" alt=\"Slide " << i << of
         << (words.empty() ? "" : ": ") << HtmlEscape(words)
         << "\"></a><figcaption>Slide " << i << of << "</figcaption></figure>\n";
  }
  html << "</main>\n</body>\n</html>\n";
  fs::path file = dir_ / "index.html";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out)
    throw RecorderError("cannot create " + file.string() + ": " +
                        std::strerror(errno));
  out << html.str();
  // Closing flushes the buffer, so a full disk may show up first here; the stream is tested
  // afterwards for that reason.
  out.close();
  if (!out) throw RecorderError("cannot write " + file.string());
}

// ---- PDF ----

namespace {

// Paper in points (1/72 inch), portrait.
struct PaperSize {
  double width, height;
};
constexpr PaperSize kA4{595.276, 841.890};
constexpr PaperSize kLetter{612, 792};

constexpr double kMargin = 36;       // half an inch round the page
constexpr double kFooterRoom = 30;   // the footer, below the slides
constexpr double kLabelRoom = 14;    // "Slide N of M" under a slide
constexpr double kGap = 18;          // between slides
constexpr double kNoteLine = 20;     // ruled lines for notes, apart

// The largest 4:3 box in (x, y, w, h), centred.
PageBox Fit43(double x, double y, double w, double h) {
  // The tighter side decides. In a box of 400 x 240 the height allows a width of 320, so the
  // result is 320 x 240, moved 40 to the right.
  double sw = std::min(w, h * 4 / 3), sh = sw * 3 / 4;
  return {x + (w - sw) / 2, y + (h - sh) / 2, sw, sh};
}

}  // namespace

// Computes the boxes shared by each page of the handout. The sink's constructor calls it before
// opening the file, so a wrong number of slides a page throws without creating or emptying an
// output.
HandoutLayout LayOut(const Handout& handout) {
  const int n = handout.per_page;
  if (n != 1 && n != 2 && n != 3 && n != 6)
    throw RecorderError("a handout has 1, 2, 3 or 6 slides a page, not " +
                        std::to_string(n));
  const PaperSize paper = handout.paper == Paper::kA4 ? kA4 : kLetter;
  HandoutLayout l;
  l.margin = kMargin;
  // One a page: landscape, the slide as large as it fits.
  l.width = n == 1 ? paper.height : paper.width;
  l.height = n == 1 ? paper.width : paper.height;
  // The baseline of the footer's text, 24 points above the lower edge.
  l.footer = l.height - kMargin + 12;
  const double left = kMargin, top = kMargin;
  const double w = l.width - 2 * kMargin;
  // The page height less 90 points: on upright A4 841.89 gives 751.89, and the slides' area ends
  // 30 points above the footer's baseline.
  const double h = l.height - kMargin - top - kFooterRoom + 12;
  if (n == 1) {
    l.slides.push_back(Fit43(left, top, w, h));
    return l;
  }
  const int columns = n == 6 ? 2 : 1;
  const int rows = n / columns;
  // Six on A4: the width 523.276 less one gap, halved, gives 252.638 a cell; the height 751.89
  // less two gaps, over three rows, gives 238.63.
  const double cell_w = (w - (columns - 1) * kGap) / columns;
  const double cell_h = (h - (rows - 1) * kGap) / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Row by row, left to right: the order of the boxes is the order in which WriteEnd fills
      // them.
      const double x = left + c * (cell_w + kGap), y = top + r * (cell_h + kGap);
      if (n == 3) {
        // The slide at the left, the lines for notes beside it.
        PageBox slide = Fit43(x, y, cell_w * 0.58, cell_h - kLabelRoom);
        // Fit43 centred the slide; it is moved to the left edge and keeps its height in the cell.
        // On A4 it is about 299.5 wide, so the notes start near 353.5 and get about 205.8 points.
        slide.x = x;
        l.slides.push_back(slide);
        const double notes_x = slide.x + slide.w + kGap;
        l.notes.push_back({notes_x, slide.y, x + cell_w - notes_x, slide.h});
      } else {
        l.slides.push_back(Fit43(x, y, cell_w, cell_h - kLabelRoom));
      }
    }
  return l;
}

SlidesPdfSink::SlidesPdfSink(const fs::path& file, std::string title,
                             Handout handout)
    : file_(file), title_(std::move(title)), layout_(LayOut(handout)) {
  where_ = file.string();
  out_ = std::fopen(file.c_str(), "wb");
  if (!out_)
    throw RecorderError("cannot create " + file.string() + ": " +
                        std::strerror(errno));
  // cairo hands its output to Write in pieces, with this object as the closure, so the object must
  // stay at its address while the surface lives.
  surface_ = cairo_pdf_surface_create_for_stream(
      [](void* sink, const unsigned char* data, unsigned int length) {
        return cairo_status_t(Write(sink, data, length));
      },
      this, layout_.width, layout_.height);
  // cairo reports failure through the status of the surface it returns, not a null pointer.
  // Everything is released by hand here because the destructor does not run when a constructor
  // throws.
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
  // A surface still held means that neither WriteEnd nor Abandon has let it go, so the handout is
  // finished now. Handles are set to null when released, which keeps the lines below from
  // releasing one twice.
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
  // After a first failure later pieces are refused, so write_errno_ keeps the original cause. EIO
  // stands in when errno is zero, because zero means no failure.
  if (self->write_errno_ == 0 &&
      std::fwrite(data, 1, length, self->out_) == length)
    return CAIRO_STATUS_SUCCESS;
  if (self->write_errno_ == 0) self->write_errno_ = errno ? errno : EIO;
  return CAIRO_STATUS_WRITE_ERROR;
}

void SlidesPdfSink::Abandon() noexcept {
  // The surface goes first: finishing it may still call Write, which needs out_ open. After a
  // failure late in WriteEnd either handle may already be null.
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

void SlidesPdfSink::WriteSlide(const OwnedFrame& slide,
                               const std::vector<TextRun>& text, int) {
  Kept kept{slide.width, slide.height, {}, slide.palette, text};
  const std::vector<uint8_t>& px = slide.pixels;
  // Run-length pairs of count and colour index, running on across row ends. The count must fit a
  // byte, so 300 pixels of index 7 become 255, 7, 45, 7.
  for (size_t at = 0; at < px.size();) {
    size_t run = 1;
    while (run < 255 && at + run < px.size() && px[at + run] == px[at]) ++run;
    kept.packed.push_back(uint8_t(run));
    kept.packed.push_back(px[at]);
    at += run;
  }
  kept.packed.shrink_to_fit();
  kept_.push_back(std::move(kept));
}

void SlidesPdfSink::DrawSlide(cairo_t* cr, const Kept& slide,
                              const PageBox& box) {
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, slide.width, slide.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    throw RecorderError("cannot write " + file_.string() + ": slide image");
  }
  // cairo asks for a flush before its pixels are touched directly, and for mark_dirty afterwards.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const size_t stride = size_t(cairo_image_surface_get_stride(image));
  // RGB24 pixels are 32-bit words with red in bits 16 to 23 and the top byte unused. Entries past
  // the palette's end stay black.
  uint32_t argb[256] = {};
  for (size_t i = 0; i < slide.palette.size() && i < 256; ++i) {
    const Rgb c = slide.palette[i];
    argb[i] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
  }
  size_t x = 0, y = 0;
  auto* row = reinterpret_cast<uint32_t*>(data);
  for (size_t at = 0; at + 1 < slide.packed.size(); at += 2) {
    const uint32_t colour = argb[slide.packed[at + 1]];
    for (int k = slide.packed[at]; k > 0; --k) {
      row[x] = colour;
      if (++x == size_t(slide.width)) {
        x = 0;
        // Rows are found by cairo's stride in bytes, which need not equal the width times four.
        row = reinterpret_cast<uint32_t*>(data + ++y * stride);
      }
    }
  }
  cairo_surface_mark_dirty(image);
  // The two scales differ when pixels are not square: 320 x 200 in a box of 400 x 300 gives 1.25
  // and 1.5.
  const double sx = box.w / slide.width, sy = box.h / slide.height;

  // The text first, where it was drawn: the picture over it hides it.
  cairo_save(cr);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 0, 0, 0);
  std::vector<cairo_glyph_t> placed;
  for (const TextRun& run : slide.text) {
    if (run.text.empty() || run.cell_width <= 0 || run.cell_height <= 0)
      continue;
    // A cell's glyph as wide as the cell, as tall as its letters.
    const double cw = run.cell_width * sx, ch = run.cell_height * sy;
    // Measured at size one, which also undoes the font matrix of the previous run. If "M" then
    // advances 0.6 and a cell is 6 wide, the horizontal scale becomes 10.
    cairo_set_font_size(cr, 1);
    cairo_text_extents_t m;
    cairo_text_extents(cr, "M", &m);
    cairo_matrix_t font;
    cairo_matrix_init_scale(&font, m.x_advance > 0 ? cw / m.x_advance : cw,
                            ch * 0.85);
    cairo_set_font_matrix(cr, &font);
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    // Fetched after the font matrix is set, so it has the cell's proportions. The context owns it,
    // so it is not released here.
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    const double baseline = box.y + (run.y + run.cell_height * 0.8) * sy;
    const double x0 = box.x + run.x * sx;
    if (cairo_scaled_font_text_to_glyphs(
            scaled, x0, baseline, run.text.data(), int(run.text.size()),
            &glyphs, &glyph_count, &clusters, &cluster_count,
            &flags) != CAIRO_STATUS_SUCCESS)
      continue;
    // Each character's glyphs at its cell.
    placed.assign(glyphs, glyphs + glyph_count);
    // Cluster c is put in cell c whatever the font's own advance, so the third starts at x0 + 2 *
    // cw and the text stays in line with the picture.
    int g = 0;
    for (int c = 0; c < cluster_count; ++c) {
      for (int k = 0; k < clusters[c].num_glyphs && g < glyph_count; ++k, ++g) {
        placed[size_t(g)].x = x0 + c * cw;
        placed[size_t(g)].y = baseline;
      }
    }
    // Passing the UTF-8 text with the glyphs lets the PDF carry the characters for searching and
    // copying.
    cairo_show_text_glyphs(cr, run.text.data(), int(run.text.size()),
                           placed.data(), glyph_count, clusters, cluster_count,
                           flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }
  cairo_restore(cr);

  cairo_save(cr);
  cairo_translate(cr, box.x, box.y);
  cairo_scale(cr, sx, sy);
  cairo_set_source_surface(cr, image, 0, 0);
  // The filter belongs to the source pattern, so it is set after the source. Nearest keeps the
  // pixels' edges hard when enlarged.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, slide.width, slide.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void SlidesPdfSink::WriteEnd() {
  const int total = slides();
  const int per_page = int(layout_.slides.size());
  // Rounded up: 7 slides at 3 a page take 3 pages. SlideSink::Finish has already turned away a run
  // without slides, so there is at least one.
  const int pages = (total + per_page - 1) / per_page;
  const std::string of = " of " + std::to_string(total);
  std::string subject = "Handout of " + std::to_string(total) +
                        (total == 1 ? " slide" : " slides");
  if (!title_.empty()) subject = title_ + ": " + subject;
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_SUBJECT,
                                 subject.c_str());
  for (int page = 0; page < pages; ++page) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    const int first = page * per_page;
    const int last = std::min(total, first + per_page);
    for (int i = first; i < last; ++i) {
      const PageBox& at = layout_.slides[size_t(i - first)];
      try {
        DrawSlide(cr, kept_[size_t(i)], at);
      } catch (...) {
        cairo_destroy(cr);
        throw;
      }
      // Free what is drawn: the surface holds it now.
      kept_[size_t(i)] = Kept{};
      cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                             CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
      if (per_page > 1) {
        cairo_set_font_size(cr, 9);
        cairo_move_to(cr, at.x, at.y + at.h + 11);
        cairo_show_text(cr, ("Slide " + std::to_string(i + 1) + of).c_str());
      }
      // Notes boxes exist in the layout of three alone; otherwise the list is empty and this is
      // skipped.
      if (size_t(i - first) < layout_.notes.size()) {
        const PageBox& notes = layout_.notes[size_t(i - first)];
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
        cairo_set_line_width(cr, 0.5);
        // The 0.01 keeps a line that falls on the lower edge despite rounding. A box 224.6 high
        // gets 11 lines.
        for (double ly = notes.y + kNoteLine; ly <= notes.y + notes.h + 0.01;
             ly += kNoteLine) {
          cairo_move_to(cr, notes.x, ly);
          cairo_line_to(cr, notes.x + notes.w, ly);
        }
        cairo_stroke(cr);
      }
    }
    // The footer: the title at the left, where the page is at the right.
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_move_to(cr, layout_.margin, layout_.footer);
    cairo_show_text(cr, title_.c_str());
    const std::string where =
        per_page == 1 ? "Slide " + std::to_string(first + 1) + of
                      : "Page " + std::to_string(page + 1) + " of " +
                            std::to_string(pages);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, where.c_str(), &ext);
    cairo_move_to(cr, layout_.width - layout_.margin - ext.x_advance,
                  layout_.footer);
    cairo_show_text(cr, where.c_str());
    cairo_show_page(cr);
    // A cairo context keeps its first error, so one look a page covers its drawing calls; it has
    // to come before the context is destroyed.
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface_);
    if (st != CAIRO_STATUS_SUCCESS) Fail(st);
  }
  kept_.clear();
  // Finishing writes the rest of the document through Write, so out_ must still be open. The
  // status is read before the surface is destroyed, and surface_ is cleared before Fail throws, so
  // Abandon does not destroy it again.
  cairo_surface_finish(surface_);
  cairo_status_t st = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (st != CAIRO_STATUS_SUCCESS) Fail(st);
  // The last pages may still be in the stream's buffer.
  std::FILE* out = out_;
  // Cleared before closing, so that Abandon, called when Fail throws, does not close the stream a
  // second time.
  out_ = nullptr;
  const bool flushed = std::fflush(out) == 0;
  if (!flushed && write_errno_ == 0) write_errno_ = errno;
  // The errno of fclose counts just when the flush succeeded, so an earlier cause is not
  // overwritten.
  if (std::fclose(out) != 0 && flushed && write_errno_ == 0) write_errno_ = errno;
  if (write_errno_ != 0) Fail(CAIRO_STATUS_WRITE_ERROR);
}

void SlidesPdfSink::Fail(int status) const {
  // For a write error the saved errno gives the system's reason, where cairo could merely say that
  // writing failed.
  throw RecorderError("cannot write " + file_.string() + ": " +
                      (status == CAIRO_STATUS_WRITE_ERROR && write_errno_ != 0
                           ? std::strerror(write_errno_)
                           : cairo_status_to_string(cairo_status_t(status))));
}

}  // namespace recorder
