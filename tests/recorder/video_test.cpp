#include <gtest/gtest.h>

#include "tests/recorder/frames.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "recorder/video_sink.h"

namespace recorder {
namespace {

using namespace recorder::test;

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
      VideoSink sink(file, k.kind, 0);
      for (int i = 0; i < 175; ++i) {
        if (i == 35) sink.Beep(10.5, 440, 0.2);
        sink.Frame((i < 70 ? black : white).View(), 10 + i / 70.0);
      }
      sink.Finish(12.5);
    }
    DecodedVideo d = DecodeVideo(file);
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

// A show that ends as its last screen appears (a program ending on a key
// wait): that screen is the last frame, held for the hold time after the end.
TEST(VideoSinkTest, TheLastScreenEndsTheVideoAndIsHeld) {
  struct Case {
    double hold;
    int frames;  // 30 black (0 to 1 s), then white
  };
  const Case kCases[] = {{0, 31}, {2, 90}, {0.5, 45}};
  for (const Kind& k : kKinds) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(k.name) + " hold " + std::to_string(c.hold));
      test_support::TempDir temp;
      auto file = temp.path() / (std::string("end.") + k.name);
      auto pal = Ega16();
      {
        VideoSink sink(file, k.kind, c.hold);
        sink.Frame(Screen(640, 350, pal, 0).View(), 4);
        sink.Frame(Screen(640, 350, pal, 15).View(), 5);
        sink.Finish(5);
      }
      DecodedVideo d = DecodeVideo(file);
      EXPECT_EQ(d.frames, c.frames);
      ASSERT_EQ(d.luma.size(), size_t(c.frames));
      EXPECT_LT(d.luma[29], 40);
      EXPECT_GT(d.luma.back(), 200);
    }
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
      VideoSink sink(file, k.kind, 0);
      sink.Frame(f.View(), 0);
      sink.Finish(0.1);
    }
    DecodedVideo d = DecodeVideo(file);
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
    VideoSink sink(file, VideoKind::kMp4, 0);
    sink.Frame(Screen(640, 350, Ega16(), 0).View(), 0);
    sink.Frame(Screen(320, 200, ramp, 255).View(), 0.5);
    sink.Finish(1);
  }
  DecodedVideo d = DecodeVideo(file);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 350);
  EXPECT_EQ(d.frames, 30);
  ASSERT_EQ(d.luma.size(), 30u);
  EXPECT_GT(d.luma[20], 60);  // colour 255 of the ramp, not black
}

}  // namespace
}  // namespace recorder
