// Recordings made by the built programs, headless, read back as a player
// would: every GIF frame against the screenshot taken at the same virtual
// time, the delays against the run's duration, videos, slides and the
// handout, the designer, and the command line's refusals.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "tests/recorder/frames.h"
#include "recorder/letterbox.h"
#include "recorder/slides_sink.h"
#include "tests/support/run.h"
#include "tests/support/skip.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace recorder {
namespace {

using namespace recorder::test;

namespace fs = std::filesystem;

using Outcome = test_support::Result;
using test_support::WriteFile;

// Runs `program` with `args` in `dir`.
Outcome RunIn(const fs::path& dir, const char* program,
              std::vector<std::string> args) {
  args.insert(args.begin(), program);
  return test_support::Exec(args, dir);
}

// Three slides and a duplicate: A (SLEEP 1), B with a beep (SLEEP 2, then
// SLEEP 0.5 on the same screen), C (the final key wait).
const char kThreeSlides[] =
    "SCREEN\r\n9\r\n"
    "BOX\r\n1, 10, 10, 300, 200, One, 15, 0, 1, 0\r\n"
    "SLEEP\r\n1\r\n"
    "CLS\r\n"
    "BOX\r\n2, 50, 50, 400, 300, Two, 15, 0, 1, 0\r\n"
    "BEEP\r\nSLEEP\r\n2\r\nSLEEP\r\n0.5\r\n"
    "BOX\r\n4, 100, 100, 500, 300, Three, 15, 0, 1, 1\r\n";
// Screenshots at 0.5 s (the loading screen), 1.5 s (A), 3 s (B), 5.5 s
// (C); the key that ends the run at 6 s.
const char kShots[] =
    "wait 0.5\nshot s1.png\nwait 1\nshot s2.png\nwait 1.5\nshot s3.png\n"
    "wait 2.5\nshot s4.png\nwait 0.5\nkey space\n";
const double kShotTimes[] = {0.5, 1.5, 3.0, 5.5};
constexpr double kEnd = 6.0;

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "three.wex", kThreeSlides);
    WriteFile(dir_ / "shots.txt", kShots);
  }
  Outcome Play(std::vector<std::string> options) {
    std::vector<std::string> args{"--headless", "--events", "shots.txt"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("three.wex");
    return RunIn(dir_, WEXAPRO_PATH, args);
  }
  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

// The image of `gif` on screen at `t` seconds.
const GifImage* ImageAt(const Gif& gif, double t) {
  int64_t at = std::llround(t * 100), start = 0;
  for (const GifImage& image : gif.images) {
    if (at < start + image.delay_cs) return &image;
    start += image.delay_cs;
  }
  return nullptr;
}

// The gif's images' delays added up, in seconds.
double GifSeconds(const Gif& gif) {
  int64_t sum = 0;
  for (const GifImage& image : gif.images) sum += image.delay_cs;
  return double(sum) / 100;
}

// When the show began on the run's clock: the recording ends at kEnd, then
// holds for `hold`.
double ShowStart(const Gif& gif, double hold = 3) {
  return kEnd + hold - GifSeconds(gif);
}

// The recording starts with the show, after the loading screen's pause of
// about a second, at the mode's own size: each slide's image is the
// screenshot at that time, index for index. --record-loading keeps the
// loading screen (the first mode's size: the show's frames are centred).
TEST_F(RecordingTest, GifFramesAreTheScreensAtTheirVirtualTimes) {
  struct Case {
    bool loading;
    int width, height;
  } const cases[] = {{false, 640, 350}, {true, 720, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loading ? "--record-loading" : "from the show");
    std::vector<std::string> options{"--record", "show.gif"};
    if (c.loading) options.push_back("--record-loading");
    Outcome r = Play(options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // stderr is no terminal: no progress line
    Gif gif = ReadGif(dir_ / "show.gif");
    EXPECT_EQ(gif.width, c.width);
    EXPECT_EQ(gif.height, c.height);
    EXPECT_TRUE(gif.loops);
    const double t0 = ShowStart(gif);
    if (c.loading) {
      EXPECT_EQ(t0, 0);
    } else {
      EXPECT_NEAR(t0, 1.0, 0.03);
    }
    // (The loading screen,) A, B, C.
    const int first = c.loading ? 0 : 1;
    ASSERT_EQ(gif.images.size(), size_t(4 - first));
    for (int i = first; i < 4; ++i) {
      SCOPED_TRACE(i);
      OwnedFrame shot = ReadPalettedPng(dir_ / ("s" + std::to_string(i + 1) + ".png"));
      OwnedFrame want;
      CentreFrame(shot.View(), gif.width, gif.height, want);
      if (!c.loading) {
        EXPECT_TRUE(want.pixels == shot.pixels);
      }
      const GifImage* image = ImageAt(gif, kShotTimes[i] - t0);
      ASSERT_NE(image, nullptr);
      EXPECT_TRUE(image->canvas.pixels == want.pixels);
      EXPECT_EQ(image, &gif.images[size_t(i - first)]);
    }
  }
}

TEST_F(RecordingTest, AGifIsTheSameBytesEveryRunAndHoldsAsAsked) {
  ASSERT_EQ(Play({"--record", "a.gif"}).status, 0);
  ASSERT_EQ(Play({"--record", "b.gif", "--hold", "0.5"}).status, 0);
  ASSERT_EQ(Play({"--record", "c.gif"}).status, 0);
  EXPECT_EQ(ReadFile(dir_ / "a.gif"), ReadFile(dir_ / "c.gif"));
  Gif a = ReadGif(dir_ / "a.gif"), b = ReadGif(dir_ / "b.gif");
  EXPECT_NEAR(GifSeconds(a) - GifSeconds(b), 2.5, 1e-9);
}

// Videos at 4:3 by default: square pixels at the window's size, each
// slide's frame the sharp screenshot within the codec's tolerance; native:
// the mode's pixels with a sample aspect. 30 frames a second, the beep.
TEST_F(RecordingTest, VideosAt4To3ThirtyFramesASecondWithTheBeep) {
  ASSERT_EQ(Play({"--record", "show.gif"}).status, 0);
  const double t0 = ShowStart(ReadGif(dir_ / "show.gif"));
  for (const char* name : {"show.webm", "show.mp4"}) {
    for (bool native : {false, true}) {
      SCOPED_TRACE(std::string(name) + (native ? " native" : " 4:3"));
      std::vector<std::string> options{"--record", name};
      options.insert(options.end(), {native ? "--record-scale" : "--screenshot-scale",
                                     native ? "native" : "sharp"});
      Outcome r = Play(options);
      ASSERT_EQ(r.status, 0) << r.err;
      DecodedVideo v = DecodeVideo(dir_ / name, !native);
      ASSERT_GT(v.sar.den, 0);
      if (native) {
        EXPECT_EQ(v.width, 640);
        EXPECT_EQ(v.height, 350);
        // WebM keeps the aspect as a display size in whole pixels.
        EXPECT_NEAR(double(v.width) * v.sar.num / (double(v.height) * v.sar.den),
                    4.0 / 3.0, 0.002);
      } else {
        EXPECT_EQ(v.width, 1280);
        EXPECT_EQ(v.height, 960);
        EXPECT_EQ(v.sar.num, v.sar.den);  // exactly 4:3 in the container
        ASSERT_EQ(v.planes.size(), v.times.size());
        for (int i = 1; i < 4; ++i) {
          SCOPED_TRACE(i);
          Luma shot = ReadRgbPngLuma(dir_ / ("s" + std::to_string(i + 1) + ".png"));
          const size_t at = v.FrameAt(kShotTimes[i] - t0);
          EXPECT_LT(MeanDifference(v.planes[at], shot), 2.0);
          if (i > 1) {
            const size_t before = v.FrameAt(kShotTimes[i - 1] - t0);
            EXPECT_GT(MeanDifference(v.planes[before], shot), 5.0);
          }
        }
      }
      EXPECT_NEAR(v.seconds, kEnd - t0 + 3, 1.0 / 30);  // --hold's default 3 s
      EXPECT_NE(v.audio_codec, AV_CODEC_ID_NONE);
      EXPECT_GT(Peak(v, 2.05 - t0, 2.25 - t0), 0.1f);  // the BEEP at about 2 s
      EXPECT_LT(Peak(v, 0.1, 1.8 - t0), 0.01f);
    }
  }
  // A GIF at 4:3 is the sharp picture in the palette's own colours.
  ASSERT_EQ(Play({"--record", "sq.gif", "--record-scale", "4:3"}).status, 0);
  Gif sq = ReadGif(dir_ / "sq.gif");
  EXPECT_EQ(sq.width, 1280);
  EXPECT_EQ(sq.height, 960);
}

// A script that ends on its last screen, shown as its final key wait begins
// (a run that then ends for want of input ends there): every format ends on
// that screen and holds it. A on black, B on yellow, so the videos' luma
// tells them apart.
TEST_F(RecordingTest, EveryFormatEndsOnTheLastScreenAndHoldsIt) {
  WriteFile(dir_ / "ab.wex",
            "SCREEN\r\n9\r\nCOLOR\r\n15, 0\r\nCLS\r\n"
            "LOCATE\r\n10, 10\r\nPRINT \"Slide A\"\r\nSLEEP\r\n2\r\n"
            "COLOR\r\n0, 62\r\nCLS\r\n"
            "LOCATE\r\n10, 10\r\nPRINT \"Slide B\"\r\n");
  for (const char* hold : {"3", "0.5", "0"}) {
    SCOPED_TRACE(std::string("--hold ") + hold);
    const double held = std::stod(hold);
    Outcome r = RunIn(dir_, WEXAPRO_PATH,
                      {"--headless", "--hold", hold, "--record", "ab.gif",
                       "--screenshot", "end.png", "ab.wex"});
    ASSERT_EQ(r.status, 0) << r.err;
    Gif gif = ReadGif(dir_ / "ab.gif");
    ASSERT_EQ(gif.images.size(), 2u);  // A, B
    OwnedFrame end = ReadPalettedPng(dir_ / "end.png");
    EXPECT_TRUE(gif.images.back().canvas.pixels == end.pixels);
    const double shown = GifSeconds(gif);
    EXPECT_NEAR(gif.images.back().delay_cs / 100.0, held, 0.011);
    for (const char* name : {"ab.webm", "ab.mp4"}) {
      SCOPED_TRACE(name);
      r = RunIn(dir_, WEXAPRO_PATH,
                {"--headless", "--hold", hold, "--record", name, "ab.wex"});
      ASSERT_EQ(r.status, 0) << r.err;
      DecodedVideo v = DecodeVideo(dir_ / name);
      // As long as the GIF; without a hold, one frame of B after it.
      EXPECT_NEAR(v.seconds, shown + (held > 0 ? 0 : 1.0 / 30), 1.0 / 30);
      EXPECT_GT(v.luma.back(), 150) << "B, on yellow";
      EXPECT_GT(v.LumaAt(v.seconds - 1.0 / 60), 150) << "B to the end";
      const double a = shown - held - 1;  // in the middle of A
      EXPECT_LT(v.LumaAt(a), 40) << "A, on black";
    }
  }
}

// --slide-seconds 2: SLEEP 10 and SLEEP 30 last 2 s in the recording and
// the slides, SLEEP 0.5 as it is; the last screen is held as asked. Every
// duration to the centisecond; headless, the long waits end there.
TEST_F(RecordingTest, SlideSecondsShortenTheLongWaitsOfARecording) {
  WriteFile(dir_ / "paced.wex",
            "SCREEN\r\n9\r\n"
            "BOX\r\n1, 10, 10, 300, 200, One, 15, 0, 1, 0\r\nSLEEP\r\n10\r\n"
            "BOX\r\n2, 50, 50, 400, 300, Two, 15, 0, 1, 0\r\nSLEEP\r\n0.5\r\n"
            "BOX\r\n3, 90, 90, 500, 300, Three, 15, 0, 1, 0\r\nSLEEP\r\n30\r\n"
            "BOX\r\n4, 130, 130, 600, 340, Four, 15, 0, 1, 0\r\n");
  Outcome r = RunIn(dir_, WEXAPRO_PATH,
                    {"--headless", "--slide-seconds", "2", "--hold", "1.5",
                     "--record", "paced.gif", "--slides", "deck", "paced.wex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.seconds, 5.0);  // generous: the 40 s of waits are not played
  Gif gif = ReadGif(dir_ / "paced.gif");
  std::vector<int> delays;
  for (const GifImage& image : gif.images) delays.push_back(image.delay_cs);
  ASSERT_EQ(delays.size(), 4u);
  EXPECT_EQ(delays[0], 200);
  // A short wait lasts as long as it does: whole clock ticks past 0.5 s.
  EXPECT_GE(delays[1], 50);
  EXPECT_LE(delays[1], 56);
  EXPECT_EQ(delays[2], 200);
  EXPECT_EQ(delays[3], 150);
  EXPECT_TRUE(fs::exists(dir_ / "deck/slide-004.png"));
  EXPECT_FALSE(fs::exists(dir_ / "deck/slide-005.png"));
  // Without a recording the option has nothing to shorten.
  Outcome alone = RunIn(dir_, WEXAPRO_PATH,
                        {"--headless", "--slide-seconds", "2", "paced.wex"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("'--slide-seconds' needs '--record' or '--slides'"),
            std::string::npos)
      << alone.err;
}

TEST_F(RecordingTest, SlidesAreTheScreensWaitsBeginOnDuplicatesOnce) {
  Outcome r = Play({"--slides", "slides"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_ / "slides"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"index.html", "slide-001.png",
                                             "slide-002.png", "slide-003.png"}));
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    OwnedFrame slide = ReadPalettedPng(dir_ / "slides" / SlidesDirSink::SlideName(i));
    OwnedFrame shot = ReadPalettedPng(dir_ / ("s" + std::to_string(i + 1) + ".png"));
    EXPECT_EQ(slide.width, 640);
    EXPECT_TRUE(slide.pixels == shot.pixels);
    EXPECT_TRUE(slide.palette == shot.palette);
  }
}

TEST_F(RecordingTest, TheHandoutHasAPageASlideShowingIt) {
  if (!HavePoppler()) WEXA_SKIP("pdftoppm, pdfinfo and pdftotext (poppler-utils) are not installed");
  Outcome r = Play({"--slides", "handout.pdf", "--paper", "letter", "--record", "show.gif"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir_ / "show.gif"));
  std::string info = test_support::Exec({PDFINFO, (dir_ / "handout.pdf").string()}, dir_).out;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+3\\b"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("three\\.wex"))) << info;
  // Page 2 is the screen at 3 s, and its window's title is its text.
  const recorder::PageBox at = recorder::LayOut({recorder::Paper::kLetter, 1}).slides[0];
  EXPECT_EQ(SlideMismatches(dir_ / "handout.pdf", 2, dir_, ReadPalettedPng(dir_ / "s3.png"),
                            at.x, at.y, at.w, at.h),
            0);
  const std::string text = PdfText(dir_ / "handout.pdf", 2, dir_);
  for (const char* want : {"Two", "Slide 2 of 3", "three.wex"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("One"), std::string::npos) << "CLS cleared it\n" << text;
  // Slide seconds shorten the waits, not the text.
  r = Play({"--slides", "handout.pdf", "--slide-seconds", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(PdfText(dir_ / "handout.pdf", 2, dir_).find("Two"), std::string::npos);
}

// The handout's paper: --paper, else the locale's (LC_ALL before LC_PAPER;
// a locale this machine lacks is read by its country).
TEST_F(RecordingTest, TheHandoutsPaperIsTheLocalesUnlessGiven) {
  if (!HavePoppler()) WEXA_SKIP("pdftoppm, pdfinfo and pdftotext (poppler-utils) are not installed");
  struct {
    std::vector<std::string> env, options;
    const char* size;  // pdfinfo's, landscape
  } cases[] = {
      {{"LC_PAPER=en_US.UTF-8"}, {}, "792 x 612"},
      {{"LC_PAPER=de_DE.UTF-8"}, {}, "841.89 x 595.276"},
      {{"LC_PAPER=en_US.UTF-8"}, {"--paper", "a4"}, "841.89 x 595.276"},
      {{"LC_PAPER=de_DE.UTF-8"}, {"--paper=letter"}, "792 x 612"},
      {{"LC_ALL=fr_CA.UTF-8", "LC_PAPER=de_DE.UTF-8"}, {}, "792 x 612"},
      {{"LANG=es_MX"}, {}, "792 x 612"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.back());
    std::vector<std::string> args{"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_PAPER", "-u", "LANG"};
    args.insert(args.end(), c.env.begin(), c.env.end());
    args.insert(args.end(), {WEXAPRO_PATH, "--headless", "--events", "shots.txt", "--slides",
                             "handout.pdf"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("three.wex");
    Outcome r = test_support::Exec(args, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string info = test_support::Exec({PDFINFO, (dir_ / "handout.pdf").string()}, dir_).out;
    EXPECT_NE(info.find(std::string("Page size:       ") + c.size + " pts"), std::string::npos)
        << info;
  }
}

TEST_F(RecordingTest, RefusalsComeBeforeAnythingIsDrawn) {
  struct {
    std::vector<std::string> options;
    int status;
    const char* message;
  } cases[] = {
      {{"--record", "show.avi"}, 2,
       "option '--record' needs a .gif, .webm or .mp4 file, not 'show.avi'"},
      {{"--record", "show"}, 2, "needs a .gif, .webm or .mp4 file"},
      {{"--hold", "-1"}, 2, "option '--hold' needs a number of seconds"},
      {{"--hold", "1e9"}, 2, "option '--hold' needs a number of seconds"},
      {{"--record", "no/such/dir/show.gif"}, 1,
       "wexapro: cannot create no/such/dir/show.gif"},
      {{"--slides", "three.wex/x"}, 1, "three.wex/x"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--screenshot", "never.png"});
    Outcome r = Play(options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "never.png"));
  }
}

// An output every write fails on (a link to /dev/full): the run ends with
// status 1, naming the file and the cause, and what is no regular file is
// left where it is (removing it as root would delete the device).
TEST_F(RecordingTest, AnOutputThatTakesNoBytesEndsTheRunAndIsLeftAlone) {
  if (!fs::exists("/dev/full")) WEXA_SKIP("no /dev/full");
  struct {
    std::vector<std::string> options;
    const char* link;
  } cases[] = {
      {{"--record", "full.gif"}, "full.gif"},
      {{"--record", "full.webm"}, "full.webm"},
      {{"--record", "full.mp4"}, "full.mp4"},
      {{"--slides", "full.pdf"}, "full.pdf"},
      {{"--slides", "deck"}, "deck/slide-001.png"},
      {{"--screenshot", "full.png"}, "full.png"},
  };
  fs::create_directory(dir_ / "deck");
  for (auto& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink("/dev/full", dir_ / c.link);
    Outcome r = Play(c.options);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(std::string("wexapro: cannot write ")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.link), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
  }
  // A handout so small that its bytes go out only when the file is closed;
  // the final screenshot is still written.
  WriteFile(dir_ / "cls.wex", "CLS\r\n");
  fs::create_symlink("/dev/full", dir_ / "small.pdf");
  Outcome r = RunIn(dir_, WEXAPRO_PATH,
                    {"--headless", "--slides", "small.pdf", "--screenshot", "end.png", "cls"});
  EXPECT_EQ(r.status, 1);
  // (A sanitized build's leak checker may add its own lines after it.)
  EXPECT_EQ(r.err.rfind("wexapro: cannot write small.pdf: No space left on device\n", 0), 0u)
      << r.err;
  EXPECT_GT(ReadPalettedPng(dir_ / "end.png").width, 0);
}

// A disk that fills during the run: status 1, the file and the cause named,
// no part-written file left behind (the slides written before it stay).
TEST_F(RecordingTest, AFullDiskEndsTheRunAndLeavesNoPartFile) {
  test_support::SmallDisk disk(dir_ / "disk", 128);
  if (!disk.mounted())
    WEXA_SKIP("cannot mount a small file system here: " << disk.error());
  struct {
    const char* option;
    const char* output;  // on the disk
    const char* failed;  // the file named
  } cases[] = {
      {"--record", "show.gif", "show.gif"},
      {"--record", "show.webm", "show.webm"},
      {"--record", "show.mp4", "show.mp4"},
      {"--slides", "show.pdf", "show.pdf"},
      {"--slides", "deck", "deck/slide-002.png"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.output);
    disk.LeaveFree(disk.block());  // one slide's PNG fits, no recording does
    const std::string output = "disk/" + std::string(c.output);
    Outcome r = Play({c.option, output});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("wexapro: cannot write disk/" + std::string(c.failed)),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "disk" / c.failed));
  }
  EXPECT_TRUE(fs::exists(dir_ / "disk/deck/slide-001.png"));
  EXPECT_FALSE(fs::exists(dir_ / "disk/deck/index.html"));
}

// The recorder is a module beside the program, loaded only for a recording:
// a program without it plays headless, and a recording asked of it fails
// before anything is drawn, naming the missing module.
TEST_F(RecordingTest, WithoutTheRecordModuleOnlyARecordingFails) {
  fs::path alone = dir_ / "no" / "modules";
  fs::create_directories(alone);
  fs::copy_file(WEXAPRO_PATH, alone / "wexapro");
  fs::permissions(alone / "wexapro", fs::perms::owner_all);
  const std::string program = (alone / "wexapro").string();
  Outcome played =
      RunIn(dir_, program.c_str(),
            {"--headless", "--events", "shots.txt", "three.wex"});
  EXPECT_EQ(played.status, 0) << played.err;
  for (const char* option : {"--record", "--slides"}) {
    SCOPED_TRACE(option);
    Outcome r = RunIn(dir_, program.c_str(),
                      {"--headless", "--events", "shots.txt", "--screenshot",
                       "never.png", option, "show.gif", "three.wex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("wexapro: cannot record (" + alone.string() + "/", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find("/libwexa-record.so is missing)"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "never.png"));
    EXPECT_FALSE(fs::exists(dir_ / "show.gif"));
  }
}

// GIFs and slides are written by the record module alone: no video library
// is loaded for them, and without the video module only a video fails,
// naming the package it comes in.
TEST_F(RecordingTest, AGifLoadsNoVideoLibraryAndAVideoNeedsItsModule) {
  Outcome traced = test_support::Exec(
      {"/usr/bin/env", "LD_DEBUG=files", WEXAPRO_PATH, "--headless", "--events",
       "shots.txt", "--record", "show.gif", "--slides", "deck", "three.wex"},
      dir_);
  ASSERT_EQ(traced.status, 0) << traced.err;
  EXPECT_NE(traced.err.find("libwexa-record.so"), std::string::npos);
  EXPECT_NE(traced.err.find("libgif"), std::string::npos);
  EXPECT_EQ(traced.err.find("libav"), std::string::npos) << "a video library";
  EXPECT_EQ(traced.err.find("libwexa-video.so"), std::string::npos);

  const fs::path bin = dir_ / "nv" / "bin", lib = dir_ / "nv" / "lib" / "wexabasic";
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file(WEXAPRO_PATH, bin / "wexapro");
  fs::permissions(bin / "wexapro", fs::perms::owner_all);
  const fs::path built = fs::path(WEXAPRO_PATH).parent_path() / ".." / "lib" / "wexabasic";
  fs::copy_file(built / "libwexa-record.so", lib / "libwexa-record.so");
  const std::string program = (bin / "wexapro").string();
  Outcome gif = RunIn(dir_, program.c_str(),
                      {"--headless", "--events", "shots.txt", "--record", "nv.gif",
                       "three.wex"});
  EXPECT_EQ(gif.status, 0) << gif.err;
  EXPECT_TRUE(fs::exists(dir_ / "nv.gif"));
  for (const char* video : {"nv.mp4", "nv.webm"}) {
    SCOPED_TRACE(video);
    Outcome r = RunIn(dir_, program.c_str(),
                      {"--headless", "--events", "shots.txt", "--record", video,
                       "--slides", "nv-deck", "three.wex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "wexapro: cannot record a video (" + bin.string() +
                         "/../lib/wexabasic/libwexa-video.so is missing); the "
                         "video writer is in the package wexabasic-video\n");
    EXPECT_FALSE(fs::exists(dir_ / video));
    EXPECT_FALSE(fs::exists(dir_ / "nv-deck"));
  }
}

// A module that is there but broken (not a library, or another module in
// its place) fails what needs it with the loader's reason, naming the file.
TEST_F(RecordingTest, ABrokenModuleFailsWhatNeedsItWithTheReason) {
  const fs::path bin = dir_ / "broken" / "bin", lib = dir_ / "broken" / "lib" / "wexabasic";
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file(WEXAPRO_PATH, bin / "wexapro");
  fs::permissions(bin / "wexapro", fs::perms::owner_all);
  const std::string program = (bin / "wexapro").string();
  const fs::path built = fs::path(WEXAPRO_PATH).parent_path() / ".." / "lib" / "wexabasic";
  const std::string shown = bin.string() + "/../lib/wexabasic/";  // as the loader names it
  WriteFile(lib / "libwexa-window.so", "not a library\n");
  fs::copy_file(built / "libwexa-window.so", lib / "libwexa-record.so");
  Outcome record = RunIn(dir_, program.c_str(),
                         {"--headless", "--events", "shots.txt", "--record", "show.gif",
                          "three.wex"});
  EXPECT_EQ(record.status, 1);
  EXPECT_EQ(record.err,
            "wexapro: cannot record (" + shown + "libwexa-record.so has no recorder)\n");
  Outcome window = RunIn(dir_, program.c_str(), {"three.wex"});
  EXPECT_EQ(window.status, 1);
  EXPECT_EQ(window.err.rfind("wexapro: cannot open a window (" + shown + "libwexa-window.so: ", 0),
            0u)
      << window.err;
  EXPECT_NE(window.err.find("); use --headless to run without one\n"), std::string::npos)
      << window.err;
}

// `shown` is `screen` with the arrow pointer's tip at (x, y): its black
// edge and white body there, the screen everywhere else.
void ExpectPointerAt(const OwnedFrame& shown, const OwnedFrame& screen, int x,
                     int y) {
  ASSERT_EQ(shown.width, screen.width);
  ASSERT_EQ(shown.pixels.size(), screen.pixels.size());
  auto at = [&](const OwnedFrame& f, int px, int py) {
    return f.pixels[size_t(py) * size_t(f.width) + size_t(px)];
  };
  EXPECT_EQ(at(shown, x, y), 0) << "the tip: black";
  EXPECT_EQ(at(shown, x + 1, y + 2), 15) << "the body: white";
  EXPECT_EQ(at(shown, x + 2, y + 10), 15);
  EXPECT_EQ(at(shown, x + 10, y + 10), 0) << "the edge: black";
  int differ = 0;
  for (int py = 0; py < shown.height; ++py)
    for (int px = 0; px < shown.width; ++px) {
      const bool arrow = px >= x && px < x + 12 && py >= y && py < y + 19;
      if (!arrow && at(shown, px, py) != at(screen, px, py)) ++differ;
    }
  EXPECT_EQ(differ, 0) << "pixels outside the pointer differ";
}

TEST_F(RecordingTest, TheDesignerRecordsASessionFromAnEventsFile) {
  WriteFile(dir_ / "session.txt",
        "wait 0.5\nkey f3\nwait 0.5\nmove 100 100\npress\nwait 0.2\n"
        "move 200 150\nwait 0.2\nshot drag.png\nmove 300 200\nwait 0.2\n"
        "release\nwait 0.3\ntype OK\nwait 0.3\nkey enter\n");
  Outcome r = RunIn(dir_, WEXAVIS_PATH,
                {"--headless", "--events", "session.txt", "--record",
                 "design.gif", "--screenshot", "end.png", "--slides",
                 "slides"});
  ASSERT_EQ(r.status, 0) << r.err;
  Gif gif = ReadGif(dir_ / "design.gif");
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 350);
  ASSERT_GE(gif.images.size(), 5u);
  // The session ends with its last event, at 2.2 s, and the frame that
  // follows a page flip comes a refresh later; then the 3 s hold.
  int64_t sum = 0;
  for (const GifImage& image : gif.images) sum += image.delay_cs;
  EXPECT_NEAR(double(sum), 220 + 300, 2);
  // The pointer is drawn as the window draws it, where the events file put
  // it: over the drag preview at (200, 150), at (300, 200) at the end.
  OwnedFrame end = ReadPalettedPng(dir_ / "end.png");
  ExpectPointerAt(gif.images.back().canvas, end, 300, 200);
  // The designer begins no wait: its one slide is the screen it ends on.
  EXPECT_TRUE(ReadPalettedPng(dir_ / "slides/slide-001.png").pixels ==
              gif.images.back().canvas.pixels);
  EXPECT_FALSE(fs::exists(dir_ / "slides/slide-002.png"));
  OwnedFrame drag = ReadPalettedPng(dir_ / "drag.png");
  const GifImage* at_drag = ImageAt(gif, 1.4);
  ASSERT_NE(at_drag, nullptr);
  ExpectPointerAt(at_drag->canvas, drag, 200, 150);
}

}  // namespace
}  // namespace recorder
