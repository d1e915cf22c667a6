// Slides written as files: PNGs with a contact sheet, or a PDF handout. A
// folder's slides are written as each comes, so memory stays flat; a
// handout's are kept packed until the end, when their number is known.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"
#include "recorder/slides.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace recorder {

// slide-001.png, ... (paletted, native resolution) and index.html: each
// slide at 4:3, one column on a narrow screen and a grid on a wide one,
// with its number and its text as the image's alt text. At the end the
// folder's slides are this export's: the later slides of an earlier,
// longer one (names SlideName gives) are removed.
class SlidesDirSink : public SlideSink {
 public:
  SlidesDirSink(const std::filesystem::path& dir, std::string title);
  ~SlidesDirSink() override;

  static std::string SlideName(int number) { return SlideFileName(number); }

 protected:
  void WriteSlide(const OwnedFrame& slide, const std::vector<TextRun>& text,
                  int number) override;
  void WriteEnd() override;
  void Abandon() noexcept override {}

 private:
  std::filesystem::path dir_;
  std::string title_;
  std::vector<std::string> alts_;  // each slide's text, as one line
};

// The text of a slide as one line: each run's text without its blanks and
// box drawing, the runs apart by ". " (or a blank after a stop).
std::string SlideTextLine(const std::vector<TextRun>& text);

// How a handout is printed.
struct Handout {
  Paper paper = Paper::kA4;
  int per_page = 1;  // 1, 2, 3 (with lines for notes) or 6
};

// Where things go on a handout's page, in points from its top left.
struct PageBox {
  double x = 0, y = 0, w = 0, h = 0;
};
struct HandoutLayout {
  double width = 0, height = 0;  // the page: landscape for 1 a page
  std::vector<PageBox> slides;   // each slide's 4:3 area, in order
  std::vector<PageBox> notes;    // the ruled lines beside each (3 a page)
  double margin = 0;
  double footer = 0;  // the footer's baseline
};
// Throws RecorderError for a number of slides a page other than 1, 2, 3
// or 6.
HandoutLayout LayOut(const Handout& handout);

// A handout: slides at 4:3, pixels scaled nearest-neighbour, laid out by
// LayOut; "Slide N of M" under each (in the footer for one a page) and the
// title in the footer; the text the show drew on each slide lies where it
// was drawn, hidden under the slide's picture, so that the handout can be
// searched and its text copied; the title and subject in its metadata.
class SlidesPdfSink : public SlideSink {
 public:
  SlidesPdfSink(const std::filesystem::path& file, std::string title,
                Handout handout = {});
  ~SlidesPdfSink() override;

 protected:
  void WriteSlide(const OwnedFrame& slide, const std::vector<TextRun>& text,
                  int number) override;
  void WriteEnd() override;
  void Abandon() noexcept override;

 private:
  // cairo writes through here, so that a failed write or close is seen.
  static int Write(void* sink, const unsigned char* data, unsigned int length);
  // Throws the failure of cairo's `status` (the write's cause for a write
  // error).
  [[noreturn]] void Fail(int status) const;

  // A slide kept until the end: its pixels as runs of (count, index).
  struct Kept {
    int width = 0, height = 0;
    std::vector<uint8_t> packed;
    std::vector<Rgb> palette;
    std::vector<TextRun> text;
  };
  void DrawSlide(cairo_t* cr, const Kept& slide, const PageBox& at);

  std::filesystem::path file_;
  std::string title_;
  HandoutLayout layout_;
  std::vector<Kept> kept_;
  cairo_surface_t* surface_ = nullptr;
  std::FILE* out_ = nullptr;
  int write_errno_ = 0;  // the first failed write's
};

// Writes `frame` as a paletted PNG; throws RecorderError.
void WritePalettedPng(const std::filesystem::path& file, const IndexedFrame& frame);

}  // namespace recorder
