// Slides: the frame shown when a wait begins, consecutive identical screens
// once, with the text the show drew on it. Pure: a subclass writes each slide (files, a handout, the page's
// export).
#pragma once

#include <string>
#include <vector>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"

namespace recorder {

// The file of slide `number` in a folder of slides: "slide-001.png".
std::string SlideFileName(int number);

// Collects slides; a subclass writes each one.
class SlideSink : public FrameSink {
 public:
  void Frame(const IndexedFrame& frame, double t) override;
  bool wants_text() const override { return true; }
  void ShownText(const std::vector<TextRun>& runs) override { text_ = runs; }
  void WaitBegins(double t) override;
  void Finish(double t_end) override;
  int slides() const { return count_; }

 protected:
  virtual void WriteSlide(const OwnedFrame& slide,
                          const std::vector<TextRun>& text, int number) = 0;
  virtual void WriteEnd() = 0;       // after the last slide
  virtual void Abandon() noexcept = 0;  // a failed or empty run
  std::string where_;                // the output, for messages

 private:
  OwnedFrame current_;
  std::vector<TextRun> text_;  // the screen's, as last told
  OwnedFrame last_slide_;
  bool have_slide_ = false;
  bool finished_ = false;
  int count_ = 0;
};

}  // namespace recorder
