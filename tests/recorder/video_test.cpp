#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>

#include "frames.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "recorder/video_sink.h"

namespace recorder {
namespace {

using namespace recorder::test;

// What a player finds in the file.
struct Decoded {
  int width = 0, height = 0;
  AVRational sar{0, 1};
  int frames = 0;
  std::vector<int> luma;  // the Y at (16, 16) of each frame, in order
  AVCodecID video_codec = AV_CODEC_ID_NONE;
  AVCodecID audio_codec = AV_CODEC_ID_NONE;
  // Audio as (time in seconds, |sample|) of each decoded sample.
  std::vector<std::pair<double, float>> sound;
};

Decoded Decode(const std::filesystem::path& file) {
  Decoded d;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << file;
    return d;
  }
  avformat_find_stream_info(fmt, nullptr);
  int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVCodecContext* dec[2] = {nullptr, nullptr};
  int index[2] = {vi, ai};
  for (int k = 0; k < 2; ++k) {
    if (index[k] < 0) continue;
    const AVCodecParameters* par = fmt->streams[index[k]]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    dec[k] = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec[k], par);
    avcodec_open2(dec[k], codec, nullptr);
  }
  if (vi >= 0) {
    const AVStream* st = fmt->streams[vi];
    d.width = st->codecpar->width;
    d.height = st->codecpar->height;
    d.sar = av_guess_sample_aspect_ratio(fmt, fmt->streams[vi], nullptr);
    d.video_codec = st->codecpar->codec_id;
  }
  if (ai >= 0) d.audio_codec = fmt->streams[ai]->codecpar->codec_id;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int k) {
    while (avcodec_receive_frame(dec[k], frame) == 0) {
      if (k == 0) {
        ++d.frames;
        d.luma.push_back(frame->data[0][16 * frame->linesize[0] + 16]);
      } else {
        double tb = av_q2d(fmt->streams[ai]->time_base);
        double t0 = static_cast<double>(frame->pts) * tb;
        const float* s = reinterpret_cast<const float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
          d.sound.push_back({t0 + double(i) / frame->sample_rate, std::fabs(s[i])});
      }
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    int k = pkt->stream_index == vi ? 0 : pkt->stream_index == ai ? 1 : -1;
    if (k >= 0 && dec[k]) {
      avcodec_send_packet(dec[k], pkt);
      drain(k);
    }
    av_packet_unref(pkt);
  }
  for (int k = 0; k < 2; ++k)
    if (dec[k]) {
      avcodec_send_packet(dec[k], nullptr);
      drain(k);
      avcodec_free_context(&dec[k]);
    }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return d;
}

// The loudest |sample| between two times.
float Peak(const Decoded& d, double from, double to) {
  float peak = 0;
  for (auto [t, v] : d.sound)
    if (t >= from && t < to) peak = std::max(peak, v);
  return peak;
}

struct Kind {
  const char* name;
  VideoKind kind;
  AVCodecID video, audio;
};
const Kind kKinds[] = {
    {"webm", VideoKind::kWebm, AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS},
    {"mp4", VideoKind::kMp4, AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
};

// Black for a second, then white; a beep at 0.5 s for 0.2 s; the end at
// 2.5 s: 75 frames, each showing the latest picture at its time.
TEST(VideoSinkTest, ThirtyFramesASecondAt4By3WithTheBeeps) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    test_support::TempDir temp;
    auto file = temp.path() / (std::string("v.") + k.name);
    auto pal = Ega16();
    auto black = Screen(640, 350, pal, 0), white = Screen(640, 350, pal, 15);
    {
      VideoSink sink(file, k.kind);
      for (int i = 0; i < 175; ++i) {
        if (i == 35) sink.Beep(10.5, 440, 0.2);
        sink.Frame((i < 70 ? black : white).View(), 10 + i / 70.0);
      }
      sink.Finish(12.5);
    }
    Decoded d = Decode(file);
    EXPECT_EQ(d.video_codec, k.video);
    EXPECT_EQ(d.audio_codec, k.audio);
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 350);
    // WebM keeps a display width in whole pixels (467 for 466.7).
    EXPECT_NEAR(640.0 * d.sar.num / d.sar.den / 350, 4.0 / 3, 0.002)
        << d.sar.num << ":" << d.sar.den;
    EXPECT_EQ(d.frames, 75);
    ASSERT_EQ(d.luma.size(), 75u);
    EXPECT_LT(d.luma[29], 40);
    EXPECT_GT(d.luma[30], 200);
    EXPECT_GT(Peak(d, 0.55, 0.65), 0.1f);
    EXPECT_LT(Peak(d, 1.0, 2.4), 0.02f);
  }
}

// Odd sizes are coded one larger; the aspect is that of the picture.
TEST(VideoSinkTest, OddSizesAreCodedEven) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    test_support::TempDir temp;
    auto file = temp.path() / (std::string("odd.") + k.name);
    auto f = Screen(321, 201, Ega16(), 2);
    {
      VideoSink sink(file, k.kind);
      sink.Frame(f.View(), 0);
      sink.Finish(0.1);
    }
    Decoded d = Decode(file);
    EXPECT_EQ(d.width, 322);
    EXPECT_EQ(d.height, 202);
    EXPECT_EQ(d.frames, 3);
    EXPECT_NEAR(321.0 * d.sar.num / d.sar.den / 201, 4.0 / 3, 0.004)
        << d.sar.num << ":" << d.sar.den;
  }
}

TEST(VideoSinkTest, AFrameOfAnotherSizeKeepsTheFirstSize) {
  test_support::TempDir temp;
  auto file = temp.path() / "m.mp4";
  auto ramp = Ramp256();
  {
    VideoSink sink(file, VideoKind::kMp4);
    sink.Frame(Screen(640, 350, Ega16(), 0).View(), 0);
    sink.Frame(Screen(320, 200, ramp, 255).View(), 0.5);
    sink.Finish(1);
  }
  Decoded d = Decode(file);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 350);
  EXPECT_EQ(d.frames, 30);
  ASSERT_EQ(d.luma.size(), 30u);
  EXPECT_GT(d.luma[20], 60);  // colour 255 of the ramp, not black
}

}  // namespace
}  // namespace recorder
