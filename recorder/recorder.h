// The recorder: observes the frames a host presents, with their times, and
// writes them out as an animated GIF, a video, or slides (PNG files with a
// contact sheet, or a PDF handout). It knows nothing of the machine: a frame
// is a picture of colour indices and the palette they go through.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/image.h"

namespace recorder {

using imaging::Rgb;

// One presented picture, not owned: width * height colour indices, row by
// row, and the palette (1 to 256 entries) every index must fall into.
struct IndexedFrame {
  int width = 0;
  int height = 0;
  std::span<const uint8_t> pixels;
  std::span<const Rgb> palette;
};

// Text the show drew, in the frame's pixels: a character (UTF-8) a cell of
// `cell_width` x `cell_height` from (x, y), left to right.
struct TextRun {
  int x = 0, y = 0;
  int cell_width = 0, cell_height = 0;
  std::string text;
};

// A failure to create or write a recording; what() is a message a program
// can print as it stands.
class RecorderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the frames of one run go. Times are seconds on the host's clock (real
// or virtual), never decreasing; a call with an earlier time counts as the
// latest time seen. The recording begins at the first frame.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // From `t` on the screen shows `frame` (its data is copied as needed).
  virtual void Frame(const IndexedFrame& frame, double t) = 0;
  // Whether it reads the text on the screen (ShownText); the same answer
  // for the whole run.
  virtual bool wants_text() const { return false; }
  // From the next Frame on, the screen's text is `runs` (in the order
  // drawn).
  virtual void ShownText(const std::vector<TextRun>& runs) { (void)runs; }
  // The program begins a wait at `t`: the latest frame is a slide.
  virtual void WaitBegins(double t) { (void)t; }
  // A square tone of `hz` starts at `t` and lasts `seconds`; a later tone
  // cuts off an earlier one (one speaker).
  virtual void Beep(double t, double hz, double seconds) {
    (void)t, (void)hz, (void)seconds;
  }
  // The show ends at `t_end`; writes everything out. Throws RecorderError
  // when the file cannot be completed, or when nothing was recorded (the
  // unfinished file is then removed). Later calls do nothing.
  virtual void Finish(double t_end) = 0;
};

// Removes an output that could not be completed, when it is a regular file:
// a device or a FIFO named as the output (/dev/full, a pipe) is not ours to
// remove.
void RemoveUnfinished(const std::filesystem::path& file) noexcept;

// How a recording's pictures are sized. kNative: the mode's own pixels and
// exact colour indices, at the first frame's size (a frame of another size
// is centred in it, not scaled). kFourThree: square pixels at 4:3, as the
// window shows the picture (its sharp rule) at a fixed size with even
// sides. kDefault: native for a GIF, 4:3 for a video.
enum class Scale { kDefault, kNative, kFourThree };

// The paper a handout is printed on.
enum class Paper { kA4, kLetter };

struct SinkOptions {
  // How long a recording shows the last screen after the end, in seconds.
  double hold_seconds = 3.0;
  Scale scale = Scale::kDefault;
  // The script's name, for the handout's footer and the contact sheet.
  std::string title;
  // The PDF handout: its paper and slides a page (1, 2, 3 with lines for
  // notes beside each, or 6).
  Paper paper = Paper::kA4;
  int handout = 1;
};

// Whether `file` names a video (.webm or .mp4, case insensitive), which
// MakeVideoSink (video_sink.h, a library of its own) writes.
bool IsVideoFile(const std::filesystem::path& file);

// A sink for `--record FILE.gif` (case insensitive). The file is created at
// once. Throws RecorderError on a video or an unknown extension, or a file
// that cannot be created.
std::unique_ptr<FrameSink> MakeRecordSink(const std::filesystem::path& file,
                                          const SinkOptions& options = {});

// A sink for `--slides PATH`: a .pdf handout, or else a directory (created
// when missing) of slide-001.png, ... and index.html. Throws RecorderError
// for a handout of another number of slides a page.
std::unique_ptr<FrameSink> MakeSlidesSink(const std::filesystem::path& path,
                                          const SinkOptions& options = {});

// Passes every call on to each of its sinks, in order (--record and --slides
// in one run). Finish finishes them all, then throws the first failure.
class TeeSink : public FrameSink {
 public:
  void Add(std::unique_ptr<FrameSink> sink);
  bool empty() const { return sinks_.empty(); }
  void Frame(const IndexedFrame& frame, double t) override;
  bool wants_text() const override;
  void ShownText(const std::vector<TextRun>& runs) override;
  void WaitBegins(double t) override;
  void Beep(double t, double hz, double seconds) override;
  void Finish(double t_end) override;

 private:
  std::vector<std::unique_ptr<FrameSink>> sinks_;
};

}  // namespace recorder
