// Video at 30 frames a second (a frame is encoded where the picture
// changes, see kRefreshFrames), with the beeps as a square tone: WebM (VP9 +
// Opus) or MP4 (H.264 + AAC). The picture is the frames' native pixels
// shown at 4:3 by sample aspect ratio (Scale::kNative), or square pixels at
// 4:3, the window's sharp rule at a fixed size (Scale::kFourThree). Each output frame shows the latest input frame at its
// time; the screen the show ends on is held for the hold time after the end,
// and is in at least one frame. Keeps one picture, whatever the show's
// length.
#pragma once

#include <filesystem>

#include "recorder/letterbox.h"
#include "recorder/recorder.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;

namespace recorder {

enum class VideoKind { kWebm, kMp4 };

class VideoSink : public FrameSink {
 public:
  static constexpr int kFps = 30;
  static constexpr int kSampleRate = 48000;
  // A picture that stays is encoded again this often (and the last frame
  // always): in between, frames repeat it by their timestamps, so a still
  // screen costs the encoder nothing.
  static constexpr int64_t kRefreshFrames = 2 * kFps;

  // Creates `file` at once; throws RecorderError when it cannot.
  VideoSink(const std::filesystem::path& file, VideoKind kind,
            double hold_seconds, Scale scale = Scale::kNative);
  ~VideoSink() override;
  void Frame(const IndexedFrame& frame, double t) override;
  void Beep(double t, double hz, double seconds) override;
  void Finish(double t_end) override;

 private:
  void Start(const IndexedFrame& f, double t);
  void OpenVideo();
  void OpenAudio();
  void SetPicture(const IndexedFrame& f);
  void SetSharpPicture(const IndexedFrame& f);
  void EmitUntil(double t);  // output frames before `t`, and their sound
  void EmitFrame();
  void AdvanceAudio(double t);
  void EncodeAudio(bool flush);
  void Encode(AVCodecContext* enc, AVStream* st, AVFrame* frame);
  [[noreturn]] void Fail(const std::string& what, int averr = 0);
  void Free();

  std::filesystem::path file_;
  VideoKind kind_;
  bool four_three_ = false;
  double hold_ = 0;
  AVFormatContext* fmt_ = nullptr;
  AVCodecContext* venc_ = nullptr;
  AVCodecContext* aenc_ = nullptr;
  AVStream* vst_ = nullptr;
  AVStream* ast_ = nullptr;
  AVFrame* picture_ = nullptr;
  AVFrame* sound_ = nullptr;
  AVPacket* packet_ = nullptr;
  bool started_ = false;
  bool finished_ = false;
  int width_ = 0, height_ = 0;  // the picture; coded sizes are rounded up even
  double t0_ = 0;
  Timeline time_;
  int64_t next_frame_ = 0;
  int64_t last_encoded_ = -1;
  bool picture_shown_ = false;  // the latest picture is in an output frame
  OwnedFrame current_;
  OwnedFrame fitted_;
  std::vector<uint8_t> chroma_, chroma_v_;  // 4:3: two rows of U and of V
  // Sound: samples made so far, the tone, the part of a codec frame filled.
  int64_t samples_ = 0;
  int filled_ = 0;
  double tone_start_ = 0, tone_end_ = 0, tone_hz_ = 0, phase_ = 0;
};

// A sink for `--record FILE` of a video (IsVideoFile): .webm or .mp4,
// Scale::kDefault being 4:3. Throws RecorderError as VideoSink does, and on
// a file that names no video.
std::unique_ptr<FrameSink> MakeVideoSink(const std::filesystem::path& file,
                                         const SinkOptions& options = {});

}  // namespace recorder
