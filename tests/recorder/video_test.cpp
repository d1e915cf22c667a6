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
    EXPECT_NEAR(d.seconds, 2.5, 1e-3);  // 75 frames
    EXPECT_LT(d.LumaAt(29 / 30.0), 40);
    EXPECT_GT(d.LumaAt(30 / 30.0), 200);
    // The still screens are not encoded again and again.
    EXPECT_LT(d.frames, 10);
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
      EXPECT_NEAR(d.seconds, c.frames / 30.0, 1e-3);
      EXPECT_LT(d.LumaAt(29 / 30.0), 40);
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
    EXPECT_NEAR(d.seconds, 0.1, 1e-3);  // 3 frames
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
  EXPECT_NEAR(d.seconds, 1, 1e-3);
  EXPECT_GT(d.LumaAt(20 / 30.0), 60);  // colour 255 of the ramp, not black
}

// 4:3 (a video's default): square pixels at the window's default size,
// 4:3 exactly in both containers, the picture scaled sharp.
TEST(VideoSinkTest, FourThreeIsSquarePixelsAtTheWindowsSize) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    test_support::TempDir temp;
    auto file = temp.path() / (std::string("sq.") + k.name);
    SinkOptions options;
    options.hold_seconds = 0;
    {
      auto sink = MakeVideoSink(file, options);
      sink->Frame(Screen(640, 350, Ega16(), 15).View(), 0);
      sink->Frame(Screen(720, 400, Ega16(), 1).View(), 0.5);  // another mode
      sink->Finish(1);
    }
    DecodedVideo d = DecodeVideo(file);
    EXPECT_EQ(d.width, 1280);
    EXPECT_EQ(d.height, 960);
    EXPECT_EQ(int64_t(d.width) * d.sar.num * 3, int64_t(d.height) * d.sar.den * 4)
        << d.sar.num << ":" << d.sar.den;
    EXPECT_NEAR(d.seconds, 1, 1e-3);
    EXPECT_GT(d.LumaAt(10 / 30.0), 200);
    EXPECT_NEAR(d.LumaAt(25 / 30.0), 36, 6);  // EGA blue fills the picture too
  }
}

// A first frame the sink cannot take (an index outside its palette) starts
// nothing: the video begins with the first picture it could take.
TEST(VideoSinkTest, TheFirstEncodedPictureIsARealOne) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    test_support::TempDir temp;
    auto file = temp.path() / (std::string("first.") + k.name);
    auto pal = Ega16();
    OwnedFrame bad = Screen(64, 48, pal, 0);
    bad.pixels[5] = 200;
    {
      VideoSink sink(file, k.kind, 0);
      EXPECT_THROW(sink.Frame(bad.View(), 0), RecorderError);
      sink.Frame(Screen(64, 48, pal, 15).View(), 1);
      sink.Finish(2);
    }
    DecodedVideo d = DecodeVideo(file);
    EXPECT_NEAR(d.seconds, 1, 1e-3);  // from the first good picture
    ASSERT_FALSE(d.luma.empty());
    EXPECT_GT(d.luma.front(), 200);
  }
}

// A screen that stays is encoded again every kRefreshFrames (a point to
// seek to), and the video ends on an encoded frame.
TEST(VideoSinkTest, AStillScreenIsEncodedAgainNowAndThen) {
  test_support::TempDir temp;
  auto file = temp.path() / "still.mp4";
  {
    VideoSink sink(file, VideoKind::kMp4, 0.5);
    sink.Frame(Screen(64, 48, Ega16(), 15).View(), 0);
    sink.Finish(9.5);
  }
  DecodedVideo d = DecodeVideo(file);
  EXPECT_NEAR(d.seconds, 10, 1e-3);
  const double every = double(VideoSink::kRefreshFrames) / VideoSink::kFps;
  ASSERT_EQ(d.times.size(), size_t(std::ceil(10 / every)) + 1);
  for (size_t i = 0; i + 1 < d.times.size(); ++i)
    EXPECT_NEAR(d.times[i], double(i) * every, 1e-3);
  EXPECT_NEAR(d.times.back(), 10 - 1.0 / 30, 1e-3);
}

}  // namespace
}  // namespace recorder
