/*
 * Covers what surrounds the single formats: which sink a file name yields, the exact text of the
 * errors, the frames a sink refuses, the tee that passes calls on, and the progress line. Sinks
 * are told apart by their dynamic type, and progress output goes to a temporary file that is
 * examined after the Progress object is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "tests/recorder/frames.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "recorder/gif_sink.h"
#include "recorder/letterbox.h"
#include "recorder/progress.h"
#include "recorder/slides_sink.h"
#include "recorder/video_sink.h"

namespace recorder {
namespace {

using namespace recorder::test;

TEST(FactoryTest, TheExtensionChoosesTheSink) {
  test_support::TempDir temp;
  auto dir = temp.path();
  // `type` is a null pointer that only carries the class to cast to, so the sink is identified
  // without being used.
  auto is = [](FrameSink* s, auto* type) {
    return dynamic_cast<std::remove_pointer_t<decltype(type)>*>(s) != nullptr;
  };
  EXPECT_TRUE(is(MakeRecordSink(dir / "a.gif").get(), static_cast<GifSink*>(nullptr)));
  EXPECT_TRUE(is(MakeRecordSink(dir / "b.GIF").get(), static_cast<GifSink*>(nullptr)));
  EXPECT_TRUE(is(MakeVideoSink(dir / "c.webm").get(), static_cast<VideoSink*>(nullptr)));
  EXPECT_TRUE(is(MakeVideoSink(dir / "d.Mp4").get(), static_cast<VideoSink*>(nullptr)));
  EXPECT_TRUE(IsVideoFile("c.WEBM") && IsVideoFile("d.mp4") && !IsVideoFile("a.gif"));
  EXPECT_TRUE(is(MakeSlidesSink(dir / "e.pdf").get(), static_cast<SlidesPdfSink*>(nullptr)));
  EXPECT_TRUE(is(MakeSlidesSink(dir / "f").get(), static_cast<SlidesDirSink*>(nullptr)));
  // Making the sink already creates the folder, before a frame arrives.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "f"));
}

TEST(FactoryTest, ErrorsSayWhatWentWrong) {
  test_support::TempDir temp;
  auto dir = temp.path();
  { std::FILE* f = std::fopen((dir / "file").c_str(), "w"); std::fclose(f); }
  struct Case {
    std::function<void()> make;
    std::string message;
  };
  const std::string d = dir.string();
  const Case cases[] = {
      {[&] { MakeRecordSink(dir / "x.avi"); },
       "cannot record to " + d + "/x.avi: unknown extension .avi (use .gif, .webm or .mp4)"},
      {[&] { MakeRecordSink(dir / "x"); },
       "cannot record to " + d + "/x: no extension (use .gif, .webm or .mp4)"},
      {[&] { MakeRecordSink(dir / "no/x.gif"); },
       "cannot create " + d + "/no/x.gif: No such file or directory"},
      {[&] { MakeVideoSink(dir / "no/x.webm"); },
       "cannot create " + d + "/no/x.webm: No such file or directory"},
      // Each writer names what it does not write.
      {[&] { MakeRecordSink(dir / "x.mp4"); },
       "cannot record to " + d + "/x.mp4: videos are written by the video writer"},
      {[&] { MakeVideoSink(dir / "x.gif"); },
       "cannot record to " + d + "/x.gif: not a video (use .webm or .mp4)"},
      {[&] { MakeSlidesSink(dir / "no/x.pdf"); },
       "cannot create " + d + "/no/x.pdf: No such file or directory"},
      {[&] { MakeSlidesSink(dir / "file"); },
       "cannot write slides to " + d + "/file: not a directory"},
  };
  for (const Case& c : cases) {
    try {
      c.make();
      // Reached only when nothing was thrown. The failure isn't fatal, so the remaining cases
      // still run; an exception of another type would end the test.
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const RecorderError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(FactoryTest, BadFramesAreRefused) {
  auto pal = Ega16();
  std::vector<uint8_t> px(4 * 4, 0);
  test_support::TempDir temp;
  GifSink sink(temp.path() / "bad.gif", 0);
  // 20 pixels are claimed and 16 given.
  EXPECT_THROW(sink.Frame({4, 5, px, pal}, 0), RecorderError);
  // With no width, zero pixels is the right count, so the size itself has to be refused.
  EXPECT_THROW(sink.Frame({0, 4, {}, pal}, 0), RecorderError);
  EXPECT_THROW(sink.Frame({4, 4, px, {}}, 0), RecorderError);
  px[5] = 16;  // outside 16 colours
  EXPECT_THROW(sink.Frame({4, 4, px, pal}, 0), RecorderError);
}

TEST(TeeTest, EverySinkGetsEveryCall) {
  test_support::TempDir temp;
  auto dir = temp.path();
  TeeSink tee;
  tee.Add(MakeRecordSink(dir / "t.gif"));
  tee.Add(MakeSlidesSink(dir / "s"));
  auto f = Screen(16, 8, Ega16(), 3);
  tee.Frame(f.View(), 0);
  tee.WaitBegins(0.5);
  tee.Finish(1);
  // Read while the tee still lives, so Finish must have completed the file. The slide below shows
  // that WaitBegins was passed on too, as a show without a wait has no slides.
  EXPECT_EQ(ReadGif(dir / "t.gif").images.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dir / "s" / "slide-001.png"));
}

TEST(ProgressTest, NothingWhenNotATerminal) {
  std::FILE* f = std::tmpfile();
  {
    Progress p(f, 0.0);  // a file is no terminal
    EXPECT_FALSE(p.enabled());
    p.Update(0.5, 10);
  }
  // Taken after the destructor has run, so its closing erase sequence mustn't have been written
  // either.
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}

TEST(ProgressTest, OneLineRedrawnInPlaceAndClearedAtTheEnd) {
  std::FILE* f = std::tmpfile();
  {
    // The bool overrides terminal detection, which would turn drawing off for this file.
    Progress p(f, true, 0.0);
    // Seconds are cut, not rounded: 83.9 shows as 1:23.
    p.Update(0.42, 83.9);
    p.Update(0.43, 84);  // within a tenth of a second: not drawn
  }
  // C also requires a reposition between writing and reading the same stream.
  std::rewind(f);
  char buf[256] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  EXPECT_EQ(std::string(buf, n),
            "\r\033[Krecording: 42% of the script read, 1:23 shown\r\033[K");
  std::fclose(f);
  // A fraction above 1 is capped at 100%. 3725 seconds are 3600 + 2 * 60 + 5, so an hour field
  // goes in front and the minutes get two digits.
  EXPECT_EQ(Progress::Format(1.5, 3725), "recording: 100% of the script read, 1:02:05 shown");
}

}  // namespace
}  // namespace recorder
