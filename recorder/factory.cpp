/*
 * Picks the sink for an output path by its extension, ignoring ASCII case, and provides a sink
 * that passes what it receives on to several others in the order they were added. A recording path
 * that fits no sink ends in a RecorderError that names it.
 */
#include "recorder/gif_sink.h"
#include "recorder/recorder.h"
#include "recorder/slides_sink.h"
#include "text/ascii.h"

namespace recorder {

namespace {

std::string LowerExtension(const std::filesystem::path& p) {
  return text::AsciiLower(p.extension().string());
}

}  // namespace

bool IsVideoFile(const std::filesystem::path& file) {
  std::string ext = LowerExtension(file);
  return ext == ".webm" || ext == ".mp4";
}

std::unique_ptr<FrameSink> MakeRecordSink(const std::filesystem::path& file,
                                          const SinkOptions& options) {
  std::string ext = LowerExtension(file);
  // Whatever scale is not kFourThree falls back to kNative here.
  if (ext == ".gif")
    return std::make_unique<GifSink>(
        file, options.hold_seconds,
        options.scale == Scale::kFourThree ? Scale::kFourThree : Scale::kNative);
  // Tested apart so that a known video extension gets its own message, not "unknown extension".
  if (IsVideoFile(file))
    throw RecorderError("cannot record to " + file.string() +
                        ": videos are written by the video writer");
  throw RecorderError("cannot record to " + file.string() + ": " +
                      (ext.empty() ? std::string("no extension")
                                   : "unknown extension " + ext) +
                      " (use .gif, .webm or .mp4)");
}

std::unique_ptr<FrameSink> MakeSlidesSink(const std::filesystem::path& path,
                                          const SinkOptions& options) {
  if (path.empty()) throw RecorderError("slides need a directory or a .pdf file");
  if (LowerExtension(path) == ".pdf")
    return std::make_unique<SlidesPdfSink>(
        path, options.title, Handout{options.paper, options.handout});
  // Anything but .pdf is taken as a directory, even a name such as slides.png.
  return std::make_unique<SlidesDirSink>(path, options.title);
}

void TeeSink::Add(std::unique_ptr<FrameSink> sink) {
  if (sink) sinks_.push_back(std::move(sink));
}

void TeeSink::Frame(const IndexedFrame& frame, double t) {
  for (auto& s : sinks_) s->Frame(frame, t);
}

bool TeeSink::wants_text() const {
  for (const auto& s : sinks_)
    if (s->wants_text()) return true;
  return false;
}

void TeeSink::ShownText(const std::vector<TextRun>& runs) {
  // One sink asking for text makes the whole tee ask, so those that did not are passed over here.
  for (auto& s : sinks_)
    if (s->wants_text()) s->ShownText(runs);
}

void TeeSink::WaitBegins(double t) {
  for (auto& s : sinks_) s->WaitBegins(t);
}

void TeeSink::Beep(double t, double hz, double seconds) {
  for (auto& s : sinks_) s->Beep(t, hz, seconds);
}

void TeeSink::Finish(double t_end) {
  std::string first;
  // A sink that fails with RecorderError does not keep the later ones from finishing; the first
  // message is thrown once all have had their turn.
  for (auto& s : sinks_) {
    try {
      s->Finish(t_end);
    } catch (const RecorderError& e) {
      if (first.empty()) first = e.what();
    }
  }
  if (!first.empty()) throw RecorderError(first);
}

}  // namespace recorder
