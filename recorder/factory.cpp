#include "recorder/gif_sink.h"
#include "recorder/recorder.h"
#include "recorder/slides_sink.h"
#include "recorder/video_sink.h"
#include "text/ascii.h"

namespace recorder {

namespace {

std::string LowerExtension(const std::filesystem::path& p) {
  return text::AsciiLower(p.extension().string());
}

}  // namespace

void RemoveUnfinished(const std::filesystem::path& file) noexcept {
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
}

std::unique_ptr<FrameSink> MakeRecordSink(const std::filesystem::path& file,
                                          const SinkOptions& options) {
  std::string ext = LowerExtension(file);
  if (ext == ".gif") return std::make_unique<GifSink>(file, options.hold_seconds);
  if (ext == ".webm")
    return std::make_unique<VideoSink>(file, VideoKind::kWebm, options.hold_seconds);
  if (ext == ".mp4")
    return std::make_unique<VideoSink>(file, VideoKind::kMp4, options.hold_seconds);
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
