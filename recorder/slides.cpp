/*
 * Turns presented frames into numbered slides. Frame keeps the latest picture, WaitBegins hands it
 * to the subclass unless it equals the last slide, and Finish ends the output. A failure or an
 * empty run goes through Abandon.
 */
#include "recorder/slides.h"

#include <cstdio>

namespace recorder {

std::string SlideFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "slide-%03d.png", number);
  return name;
}

void SlideSink::Frame(const IndexedFrame& frame, double) {
  if (finished_) return;
  CheckFrame(frame);
  // An equal frame was scanned when first kept, so the costly index check is skipped.
  if (!current_.Same(frame)) {
    CheckIndices(frame);
    current_.Assign(frame);
  }
}

void SlideSink::WaitBegins(double) {
  if (finished_ || current_.pixels.empty()) return;
  if (have_slide_ && last_slide_.Same(current_.View())) return;
  last_slide_ = current_;
  have_slide_ = true;
  try {
    WriteSlide(last_slide_, text_, ++count_);
  } catch (...) {
    finished_ = true;
    Abandon();
    throw;
  }
}

void SlideSink::Finish(double) {
  if (finished_) return;
  finished_ = true;
  if (count_ == 0) {
    Abandon();
    throw RecorderError("no slide for " + where_ +
                        ": the show never waited with a picture shown");
  }
  try {
    WriteEnd();
  } catch (...) {
    Abandon();
    throw;
  }
}

}  // namespace recorder
