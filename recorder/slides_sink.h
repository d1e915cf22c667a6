// Slides written as files: PNGs with a contact sheet, or a PDF handout.
// Written as each slide comes, so memory stays flat.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"
#include "recorder/slides.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace recorder {

// slide-001.png, ... (paletted, native resolution) and index.html. At the
// end the folder's slides are this export's: the later slides of an
// earlier, longer one (names SlideName gives) are removed.
class SlidesDirSink : public SlideSink {
 public:
  SlidesDirSink(const std::filesystem::path& dir, std::string title);
  ~SlidesDirSink() override;

  static std::string SlideName(int number) { return SlideFileName(number); }

 protected:
  void WriteSlide(const OwnedFrame& slide, int number) override;
  void WriteEnd() override;
  void Abandon() noexcept override {}

 private:
  std::filesystem::path dir_;
  std::string title_;
};

// A handout: one slide a page at 4:3, pixels scaled nearest-neighbour, the
// title and the slide number in the footer. US Letter landscape; the slide
// is 640 x 480 points, so a 640-pixel mode gets a point a pixel across.
class SlidesPdfSink : public SlideSink {
 public:
  SlidesPdfSink(const std::filesystem::path& file, std::string title);
  ~SlidesPdfSink() override;

  // Page geometry in points: the page, and the 4:3 area a slide fills.
  static constexpr double kPageWidth = 792, kPageHeight = 612;
  static constexpr double kSlideX = 76, kSlideY = 40;
  static constexpr double kSlideWidth = 640, kSlideHeight = 480;

 protected:
  void WriteSlide(const OwnedFrame& slide, int number) override;
  void WriteEnd() override;
  void Abandon() noexcept override;

 private:
  // cairo writes through here, so that a failed write or close is seen.
  static int Write(void* sink, const unsigned char* data, unsigned int length);
  // Throws the failure of cairo's `status` (the write's cause for a write
  // error).
  [[noreturn]] void Fail(int status) const;

  std::filesystem::path file_;
  std::string title_;
  cairo_surface_t* surface_ = nullptr;
  std::FILE* out_ = nullptr;
  int write_errno_ = 0;  // the first failed write's
};

// Writes `frame` as a paletted PNG; throws RecorderError.
void WritePalettedPng(const std::filesystem::path& file, const IndexedFrame& frame);

}  // namespace recorder
