/*
 * Turns timed indexed frames and beeps into one video file through libavcodec and libavformat. The
 * first accepted frame fixes the picture size and time zero, opens both encoders and writes the
 * header. Later calls first emit output for the time that has passed, under the old picture and
 * tone, and then replace these. Frame numbers and sample counts both run from that zero, which
 * keeps picture and sound in step. Finish adds the hold, drains the encoders and closes the file;
 * a failure on the way frees everything, removes the file and throws.
 */
#include "recorder/video_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/geometry.h"
#include "text/ascii.h"

namespace recorder {

namespace {

std::string AvError(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

// BT.601, limited range.
void ToYuv(Rgb c, uint8_t& y, int& u, int& v) {
  double r = c.r, g = c.g, b = c.b;
  // Black gives (16, 128, 128), white has y = 16 + 219 = 235, and pure red gives (81, 90, 240).
  // Chroma stays within 16 to 240, so callers can narrow it to a byte.
  y = uint8_t(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
  u = int(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
  v = int(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
}

constexpr double kAmplitude = 0.2;

}  // namespace

// The file is opened here, but the encoders wait for Start, since the picture size comes from the
// first frame. A negative hold counts as zero.
VideoSink::VideoSink(const std::filesystem::path& file, VideoKind kind,
                     double hold_seconds, Scale scale)
    : file_(file),
      kind_(kind),
      four_three_(scale == Scale::kFourThree),
      hold_(std::max(0.0, hold_seconds)) {
  av_log_set_level(AV_LOG_ERROR);  // no encoder statistics on stderr
  const char* format = kind == VideoKind::kWebm ? "webm" : "mp4";
  int rc = avformat_alloc_output_context2(&fmt_, nullptr, format, file.c_str());
  if (rc < 0 || !fmt_)
    throw RecorderError(std::string("cannot record ") + format + ": " +
                        AvError(rc));
  rc = avio_open(&fmt_->pb, file.c_str(), AVIO_FLAG_WRITE);
  if (rc < 0) {
    // A constructor that throws gets no destructor call, so the context has to be freed here.
    avformat_free_context(fmt_);
    fmt_ = nullptr;
    throw RecorderError("cannot create " + file.string() + ": " + AvError(rc));
  }
  packet_ = av_packet_alloc();
}

// A sink dropped without Finish is finished at the last time seen. If nothing was shown, Finish
// fails and removes the file; the exception stops here because a destructor must not throw.
VideoSink::~VideoSink() {
  if (!finished_) {
    try {
      Finish(time_.last());
    } catch (const RecorderError&) {
    }
  }
  Free();
}

// Can run twice, as after Fail and then in the destructor: each pointer is null once freed. The
// file is closed before its context goes, as the context holds pb.
void VideoSink::Free() {
  avcodec_free_context(&venc_);
  avcodec_free_context(&aenc_);
  av_frame_free(&picture_);
  av_frame_free(&sound_);
  av_packet_free(&packet_);
  if (fmt_) {
    if (fmt_->pb) avio_closep(&fmt_->pb);
    avformat_free_context(fmt_);
    fmt_ = nullptr;
  }
}

void VideoSink::Fail(const std::string& what, int averr) {
  std::string msg = "cannot write " + file_.string() + ": " + what;
  if (averr < 0) msg += ": " + AvError(averr);
  // Set before the throw, so that later calls return at once and the destructor does not try to
  // finish with freed encoders.
  finished_ = true;
  Free();
  RemoveUnfinished(file_);
  throw RecorderError(msg);
}

void VideoSink::OpenVideo() {
  const bool webm = kind_ == VideoKind::kWebm;
  const char* name = webm ? "libvpx-vp9" : "libx264";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) Fail(std::string("no ") + name + " encoder in libavcodec");
  venc_ = avcodec_alloc_context3(codec);
  // 4:2:0 chroma has one sample for each 2 x 2 pixels, so the coded size must be even: a width of
  // 321 is coded as 322.
  venc_->width = width_ + (width_ & 1);
  venc_->height = height_ + (height_ & 1);
  venc_->pix_fmt = AV_PIX_FMT_YUV420P;
  venc_->time_base = {1, kFps};
  venc_->framerate = {kFps, 1};
  int num = 1, den = 1;
  // A 320 x 200 picture, for example, fills 4:3 with pixels of 5:6, as 320 / 200 x 5 / 6 = 4 / 3.
  // At Scale::kFourThree the pixels are square and 1:1 stays.
  if (!four_three_) imaging::SampleAspect(width_, height_, num, den);
  venc_->sample_aspect_ratio = {num, den};
  venc_->gop_size = 10 * kFps;
  // These tags must agree with ToYuv's matrix and range, or players would show shifted colours.
  venc_->colorspace = AVCOL_SPC_SMPTE170M;
  venc_->color_primaries = AVCOL_PRI_SMPTE170M;
  venc_->color_trc = AVCOL_TRC_SMPTE170M;
  venc_->color_range = AVCOL_RANGE_MPEG;
  // Four threads: as quick as one a core for a show, with half the memory
  // at 1280 x 960.
  venc_->thread_count = 4;
  // Must be set before avcodec_open2, which then puts the codec headers in extradata for the
  // container instead of in the packets.
  if (fmt_->oformat->flags & AVFMT_GLOBALHEADER)
    venc_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* opts = nullptr;
  if (webm) {
    // With libvpx-vp9 a zero bit rate makes crf a constant quality target rather than a limit on
    // quality under a bit rate.
    venc_->bit_rate = 0;
    av_dict_set(&opts, "crf", "24", 0);
    av_dict_set(&opts, "deadline", "realtime", 0);
    av_dict_set(&opts, "cpu-used", "8", 0);
    av_dict_set(&opts, "row-mt", "1", 0);
  } else {
    av_dict_set(&opts, "preset", "veryfast", 0);
    av_dict_set(&opts, "crf", "18", 0);
  }
  int rc = avcodec_open2(venc_, codec, &opts);
  av_dict_free(&opts);
  if (rc < 0) Fail(std::string("opening ") + name, rc);
  vst_ = avformat_new_stream(fmt_, nullptr);
  if (!vst_) Fail("video stream");
  vst_->time_base = venc_->time_base;
  vst_->sample_aspect_ratio = venc_->sample_aspect_ratio;
  rc = avcodec_parameters_from_context(vst_->codecpar, venc_);
  if (rc < 0) Fail("video stream", rc);
  picture_ = av_frame_alloc();
  picture_->format = venc_->pix_fmt;
  picture_->width = venc_->width;
  picture_->height = venc_->height;
  picture_->sample_aspect_ratio = venc_->sample_aspect_ratio;
  rc = av_frame_get_buffer(picture_, 0);
  if (rc < 0) Fail("picture", rc);
}

void VideoSink::OpenAudio() {
  const bool webm = kind_ == VideoKind::kWebm;
  const char* name = webm ? "libopus" : "aac";
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) Fail(std::string("no ") + name + " encoder in libavcodec");
  aenc_ = avcodec_alloc_context3(codec);
  aenc_->sample_rate = kSampleRate;
  aenc_->time_base = {1, kSampleRate};
  av_channel_layout_default(&aenc_->ch_layout, 1);
  aenc_->sample_fmt = AV_SAMPLE_FMT_NONE;
  // With one channel, packed and planar floats lie alike in data[0], so AdvanceAudio can fill
  // either format the same way.
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_FLTP) aenc_->sample_fmt = *f;
  if (aenc_->sample_fmt == AV_SAMPLE_FMT_NONE)
    Fail(std::string(name) + " takes no float samples");
  aenc_->bit_rate = webm ? 48000 : 96000;
  if (fmt_->oformat->flags & AVFMT_GLOBALHEADER)
    aenc_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(aenc_, codec, nullptr);
  if (rc < 0) Fail(std::string("opening ") + name, rc);
  ast_ = avformat_new_stream(fmt_, nullptr);
  if (!ast_) Fail("audio stream");
  ast_->time_base = aenc_->time_base;
  rc = avcodec_parameters_from_context(ast_->codecpar, aenc_);
  if (rc < 0) Fail("audio stream", rc);
  sound_ = av_frame_alloc();
  sound_->format = aenc_->sample_fmt;
  sound_->sample_rate = kSampleRate;
  // A codec with a fixed frame size takes that many samples at a time; zero means it has no fixed
  // size, and 1024 is used.
  sound_->nb_samples = aenc_->frame_size > 0 ? aenc_->frame_size : 1024;
  av_channel_layout_copy(&sound_->ch_layout, &aenc_->ch_layout);
  rc = av_frame_get_buffer(sound_, 0);
  if (rc < 0) Fail("sound", rc);
}

// Time t becomes output frame 0 and sample 0. Both streams have to exist before the header is
// written, and the header before any packet.
void VideoSink::Start(const IndexedFrame& f, double t) {
  started_ = true;
  width_ = f.width;
  height_ = f.height;
  if (four_three_) FourThreeSize(f.width, width_, height_);
  t0_ = t;
  OpenVideo();
  OpenAudio();
  if (kind_ == VideoKind::kMp4) {
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "movflags", "+faststart", 0);
    int rc = avformat_write_header(fmt_, &opts);
    av_dict_free(&opts);
    if (rc < 0) Fail("header", rc);
  } else {
    int rc = avformat_write_header(fmt_, nullptr);
    if (rc < 0) Fail("header", rc);
  }
}

void VideoSink::SetPicture(const IndexedFrame& f) {
  CheckIndices(f);
  current_.Assign(f);
  picture_shown_ = false;
  // The encoder may still hold a reference to the last picture sent. This gives the frame a buffer
  // of its own before it is overwritten, so the plane pointers are read only afterwards.
  int rc = av_frame_make_writable(picture_);
  if (rc < 0) Fail("picture", rc);
  uint8_t ly[256];
  int lu[256], lv[256];
  ToYuv(Rgb{}, ly[0], lu[0], lv[0]);
  // Indices beyond the palette's end get black, so the tables hold a value for every byte.
  std::fill(ly, ly + 256, ly[0]);
  std::fill(lu, lu + 256, lu[0]);
  std::fill(lv, lv + 256, lv[0]);
  for (size_t i = 0; i < f.palette.size(); ++i) ToYuv(f.palette[i], ly[i], lu[i], lv[i]);
  const int cw = picture_->width, ch = picture_->height;
  // Coded pixels past the picture (odd sizes) are black (-1 below).
  auto index = [&](int x, int y) -> int {
    if (x >= f.width || y >= f.height) return -1;
    return f.pixels[size_t(y) * f.width + x];
  };
  uint8_t by; int bu, bv;
  ToYuv(Rgb{}, by, bu, bv);
  for (int y = 0; y < ch; ++y) {
    uint8_t* row = picture_->data[0] + size_t(y) * picture_->linesize[0];
    if (y < f.height) {
      const uint8_t* src = f.pixels.data() + size_t(y) * f.width;
      for (int x = 0; x < f.width; ++x) row[x] = ly[src[x]];
      if (cw > f.width) row[cw - 1] = by;
    } else {
      std::memset(row, by, size_t(cw));
    }
  }
  // Each chroma sample is the rounded mean of a 2 x 2 block. With a width of 5, the last block
  // covers columns 4 and 5, and column 5 counts as black's chroma.
  for (int y = 0; y < ch / 2; ++y) {
    uint8_t* urow = picture_->data[1] + size_t(y) * picture_->linesize[1];
    uint8_t* vrow = picture_->data[2] + size_t(y) * picture_->linesize[2];
    for (int x = 0; x < cw / 2; ++x) {
      int su = 0, sv = 0;
      for (int k = 0; k < 4; ++k) {
        int i = index(2 * x + (k & 1), 2 * y + (k >> 1));
        su += i < 0 ? bu : lu[i];
        sv += i < 0 ? bv : lv[i];
      }
      urow[x] = uint8_t((su + 2) / 4);
      vrow[x] = uint8_t((sv + 2) / 4);
    }
  }
}

void VideoSink::SetSharpPicture(const IndexedFrame& f) {
  CheckIndices(f);
  current_.Assign(f);
  picture_shown_ = false;
  int rc = av_frame_make_writable(picture_);
  if (rc < 0) Fail("picture", rc);
  chroma_v_.resize(size_t(width_) * 2);
  const std::vector<uint32_t> argb = SharpPicture(f, width_, height_);
  // The picture is width_ x height_, both even: the coded size. Chroma is
  // the mean of each 2 x 2 block (kept a row pair at a time).
  chroma_.resize(size_t(width_) * 2);
  // Differs from the first pixel by construction, so that pixel is converted; after it, a run of
  // one colour is converted once.
  uint32_t last = ~argb[0];
  uint8_t ly = 0, lu = 0, lv = 0;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = picture_->data[0] + size_t(y) * picture_->linesize[0];
    uint8_t* cu = chroma_.data() + size_t(y & 1) * size_t(width_);
    for (int x = 0; x < width_; ++x) {
      const uint32_t c = argb[size_t(y) * size_t(width_) + size_t(x)];
      if (c != last) {
        last = c;
        int u = 0, v = 0;
        ToYuv(Rgb{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}, ly, u, v);
        lu = uint8_t(u);
        lv = uint8_t(v);
      }
      row[x] = ly;
      cu[x] = uint8_t(lu);
      chroma_v_[size_t(y & 1) * size_t(width_) + size_t(x)] = lv;
    }
    // An even row only stores its chroma; the odd row below completes the pair, and both are
    // averaged into chroma row y / 2.
    if (!(y & 1)) continue;
    uint8_t* urow = picture_->data[1] + size_t(y / 2) * picture_->linesize[1];
    uint8_t* vrow = picture_->data[2] + size_t(y / 2) * picture_->linesize[2];
    const uint8_t* u0 = chroma_.data();
    const uint8_t* v0 = chroma_v_.data();
    const size_t w = size_t(width_);
    for (size_t x = 0; x < w / 2; ++x) {
      urow[x] = uint8_t((u0[2 * x] + u0[2 * x + 1] + u0[w + 2 * x] + u0[w + 2 * x + 1] + 2) / 4);
      vrow[x] = uint8_t((v0[2 * x] + v0[2 * x + 1] + v0[w + 2 * x] + v0[w + 2 * x + 1] + 2) / 4);
    }
  }
}

// Sends one frame, or null to drain the encoder, then writes every packet that is ready. One frame
// may yield no packet or several.
void VideoSink::Encode(AVCodecContext* enc, AVStream* st, AVFrame* frame) {
  int rc = avcodec_send_frame(enc, frame);
  if (rc < 0) Fail("encoding", rc);
  for (;;) {
    rc = avcodec_receive_packet(enc, packet_);
    // EAGAIN means the encoder wants more input first; EOF means it is fully drained.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
    if (rc < 0) Fail("encoding", rc);
    // Every picture lasts a frame; without it MP4 gives the last none.
    if (enc == venc_) packet_->duration = 1;
    // Converts the duration too, so that must be set beforehand in encoder units. The stream's
    // time base is read here because writing the header may have changed it.
    av_packet_rescale_ts(packet_, enc->time_base, st->time_base);
    packet_->stream_index = st->index;
    // Takes over the packet's data and leaves packet_ blank, ready for the next receive.
    rc = av_interleaved_write_frame(fmt_, packet_);
    if (rc < 0) Fail("writing", rc);
  }
}

void VideoSink::AdvanceAudio(double t) {
  // Computed from the start time rather than added up per call, so rounding does not build up. One
  // video frame is 48000 / 30 = 1600 samples.
  const int64_t target = std::llround((t - t0_) * kSampleRate);
  const int n = sound_->nb_samples;
  while (samples_ < target) {
    if (filled_ == 0) {
      // Done only at the start of a block, as the encoder may still refer to the block sent
      // before.
      int rc = av_frame_make_writable(sound_);
      if (rc < 0) Fail("sound", rc);
    }
    auto* out = reinterpret_cast<float*>(sound_->data[0]);
    int count = int(std::min<int64_t>(n - filled_, target - samples_));
    const double step = tone_hz_ / kSampleRate;
    // A tone at or above half the sample rate cannot be represented and becomes silence.
    const bool audible = tone_hz_ > 0 && tone_hz_ < kSampleRate / 2.0;
    for (int i = 0; i < count; ++i) {
      double at = t0_ + double(samples_ + i) / kSampleRate;
      float s = 0;
      if (audible && at >= tone_start_ && at < tone_end_) {
        s = float(phase_ < 0.5 ? kAmplitude : -kAmplitude);
        // The phase is a fraction of one period, carried across blocks so that the wave has no
        // jump between them. At 480 Hz a step is 0.01, so a period takes 100 samples.
        phase_ += step;
        phase_ -= std::floor(phase_);
      }
      out[filled_ + i] = s;
    }
    filled_ += count;
    samples_ += count;
    if (filled_ == n) EncodeAudio(false);
  }
}

void VideoSink::EncodeAudio(bool flush) {
  if (filled_ > 0) {
    auto* out = reinterpret_cast<float*>(sound_->data[0]);
    // Only the last block can be partly filled; its rest is silence. The timestamp is that of the
    // block's first sample, hence samples_ less filled_.
    std::fill(out + filled_, out + sound_->nb_samples, 0.0f);
    sound_->pts = samples_ - filled_;
    filled_ = 0;
    Encode(aenc_, ast_, sound_);
  }
  if (flush) Encode(aenc_, ast_, nullptr);
}

void VideoSink::EmitUntil(double t) {
  // The frame exactly at t belongs to what comes next, and the small margin keeps rounding from
  // pulling it in. For t one second after the start, frames 0 to 29 are covered and frame 30 is
  // not.
  const double limit = (t - t0_) * kFps - 1e-6;
  while (double(next_frame_) < limit) {
    // A picture is encoded where it first shows, and again every
    // kRefreshFrames while it stays (a point to seek to); the frames
    // between repeat it by their timestamps alone.
    if (!picture_shown_ || next_frame_ - last_encoded_ >= kRefreshFrames) {
      EmitFrame();
      continue;
    }
    // Skips to the limit or the next refresh, whichever is first. With frame 0 encoded and a limit
    // just under 150, next_frame_ goes 1, 60, 61, 120, 121, 150, and frames 60 and 120 are
    // encoded.
    const int64_t to = std::min<int64_t>(int64_t(std::ceil(limit)),
                                          last_encoded_ + kRefreshFrames);
    next_frame_ = std::max(next_frame_ + 1, to);
  }
}

void VideoSink::EmitFrame() {
  // Sound is brought up to the frame's start first, so the two streams reach the muxer close
  // together in time.
  AdvanceAudio(t0_ + double(next_frame_) / kFps);
  last_encoded_ = next_frame_;
  picture_->pts = next_frame_++;
  Encode(venc_, vst_, picture_);
  picture_shown_ = true;
}

void VideoSink::Frame(const IndexedFrame& in, double t) {
  if (finished_) return;
  CheckFrame(in);
  // A frame that cannot be shown starts nothing: the first picture encoded
  // is always a real one.
  CheckIndices(in);
  t = time_.At(t);
  if (!started_) {
    Start(in, t);
    if (four_three_)
      SetSharpPicture(in);
    else
      SetPicture(in);
    return;
  }
  if (four_three_) {
    // The old picture must cover the time before t before it is overwritten. An unchanged frame is
    // not set again, so it costs no new encoding.
    EmitUntil(t);
    if (!current_.Same(in)) SetSharpPicture(in);
    return;
  }
  const IndexedFrame* f = &in;
  IndexedFrame view;
  // The coded size is fixed once the encoder is open, so a frame of another size is centred in the
  // first one's. The view is declared outside this block because f points to it until the end.
  if (in.width != width_ || in.height != height_) {
    CentreFrame(in, width_, height_, fitted_);
    view = fitted_.View();
    f = &view;
  }
  EmitUntil(t);
  if (!current_.Same(*f)) SetPicture(*f);
}

void VideoSink::Beep(double t, double hz, double seconds) {
  if (finished_) return;
  t = time_.At(t);
  if (started_) {
    // Samples before t still belong to the earlier tone, so they are made before its fields are
    // replaced. A new beep cuts off one still sounding.
    EmitUntil(t);
    AdvanceAudio(t);
  }
  tone_start_ = t;
  tone_end_ = t + std::max(0.0, seconds);
  tone_hz_ = hz;
  phase_ = 0;
}

void VideoSink::Finish(double t_end) {
  if (finished_) return;
  if (!started_) Fail("nothing was shown");
  // The last screen stays for the hold; one shown at the very end still
  // gets a frame of its own.
  EmitUntil(time_.At(t_end) + hold_);
  if (!picture_shown_) EmitFrame();
  // The last frame is encoded, so the video lasts to its end.
  if (last_encoded_ < next_frame_ - 1) {
    --next_frame_;
    EmitFrame();
  }
  // Sound runs to the end of the last frame. Both encoders must then be drained before the
  // trailer, which completes the file.
  AdvanceAudio(t0_ + double(next_frame_) / kFps);
  EncodeAudio(true);
  Encode(venc_, vst_, nullptr);
  int rc = av_write_trailer(fmt_);
  if (rc < 0) Fail("trailer", rc);
  rc = avio_closep(&fmt_->pb);
  if (rc < 0) Fail("closing", rc);
  finished_ = true;
}

std::unique_ptr<FrameSink> MakeVideoSink(const std::filesystem::path& file,
                                         const SinkOptions& options) {
  const std::string ext = text::AsciiLower(file.extension().string());
  // Anything but kNative, kDefault included, becomes 4:3.
  const Scale scale =
      options.scale == Scale::kNative ? Scale::kNative : Scale::kFourThree;
  if (ext == ".webm")
    return std::make_unique<VideoSink>(file, VideoKind::kWebm,
                                       options.hold_seconds, scale);
  if (ext == ".mp4")
    return std::make_unique<VideoSink>(file, VideoKind::kMp4,
                                       options.hold_seconds, scale);
  throw RecorderError("cannot record to " + file.string() +
                      ": not a video (use .webm or .mp4)");
}

}  // namespace recorder
