/*
 * Plays timed frames into a GifSink, decodes the finished file through ReadGif and compares
 * canvases, colour tables and delays with the input. Most tests go through Record, which passes
 * the frames in the order given and then calls Finish once; two drive the sink themselves, to see
 * an error or to pass an end time of NaN. Pictures are compared as palette indices, so a wrong
 * colour shows only in the separate table check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "tests/recorder/frames.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"
#include "recorder/gif_sink.h"

namespace recorder {
namespace {

using namespace recorder::test;

// Owns its picture, so the View handed to the sink stays backed throughout Record; `t` is in
// seconds.
struct Shown {
  OwnedFrame frame;
  double t;
};

// Records `shows` then Finish(t_end) into `file`.
void Record(const std::filesystem::path& file, const std::vector<Shown>& shows,
            double t_end, double hold = 3.0) {
  GifSink sink(file, hold);
  for (const Shown& s : shows) sink.Frame(s.frame.View(), s.t);
  sink.Finish(t_end);
}

int64_t Cs(double t) { return std::llround(t * 100); }

int TotalDelay(const Gif& g) {
  int sum = 0;
  for (const GifImage& im : g.images) sum += im.delay_cs;
  return sum;
}

// The first `palette.size()` entries of the colour table equal `palette`.
void ExpectColors(const std::vector<Rgb>& table, const std::vector<Rgb>& palette) {
  // A fatal failure leaves only this helper, before the loop could index past a short table. A
  // longer one is fine, since tables are padded.
  ASSERT_GE(table.size(), palette.size());
  for (size_t i = 0; i < palette.size(); ++i) EXPECT_EQ(table[i], palette[i]) << i;
}

TEST(GifSinkTest, EachScreenDecodesToItsIndicesWithDelaysThatAddUp) {
  test_support::TempDir temp;
  auto dir = temp.path();
  auto pal = Ega16();
  // Timestamps that do not fall on centiseconds, with repeated screens in
  // between (a host presents the same page many times).
  std::vector<Shown> shows = {
      {Screen(640, 350, pal, 1, "TITLE"), 0.0},
      {Screen(640, 350, pal, 1, "TITLE"), 0.014},
      {Screen(640, 350, pal, 1, "TITLE\nline one"), 1.0049},
      {Screen(640, 350, pal, 1, "TITLE\nline one"), 1.5},
      {Screen(640, 350, pal, 1, "TITLE\nline one\nline two"), 2.3333},
      {Screen(640, 350, pal, 4, "END"), 4.0161},
  };
  const double t_end = 7.2571;
  Record(dir / "a.gif", shows, t_end, 3.0);
  Gif g = ReadGif(dir / "a.gif");
  EXPECT_EQ(g.width, 640);
  EXPECT_EQ(g.height, 350);
  EXPECT_TRUE(g.loops);
  // Indices into `shows` of the screens that begin an image: 1 repeats 0 and 3 repeats 2, so those
  // only lengthen the image before them.
  const std::vector<int> distinct = {0, 2, 4, 5};
  ASSERT_EQ(g.images.size(), distinct.size());
  for (size_t i = 0; i < distinct.size(); ++i) {
    const OwnedFrame& want = shows[size_t(distinct[i])].frame;
    EXPECT_EQ(g.images[i].canvas.pixels, want.pixels) << "image " << i;
    ExpectColors(g.images[i].colors, want.palette);
    // An image lasts until the next distinct screen, or to the end for the last one: 726 - 402 =
    // 324 centiseconds there, plus the hold's 300.
    double until = i + 1 < distinct.size() ? shows[size_t(distinct[i + 1])].t : t_end;
    int want_delay = int(Cs(until) - Cs(shows[size_t(distinct[i])].t));
    if (i + 1 == distinct.size()) want_delay += 300;  // the hold
    EXPECT_EQ(g.images[i].delay_cs, want_delay) << "image " << i;
  }
  EXPECT_EQ(TotalDelay(g), Cs(t_end) + 300);
}

TEST(GifSinkTest, OnlyTheChangedRegionIsEncoded) {
  test_support::TempDir temp;
  auto dir = temp.path();
  auto a = Screen(640, 350, Ega16(), 0, "A");
  auto b = a;
  FillRect(b, 100, 50, 30, 20, 12);
  FillRect(b, 300, 60, 2, 2, 9);
  Record(dir / "r.gif", {{a, 0}, {b, 1}}, 2);
  Gif g = ReadGif(dir / "r.gif");
  ASSERT_EQ(g.images.size(), 2u);
  EXPECT_EQ(g.images[0].width, 640);
  // One box spans both rectangles: columns 100 to 301 make it 202 wide, and rows 60 and 61 of the
  // small one lie inside rows 50 to 69, so the height stays 20.
  EXPECT_EQ(g.images[1].left, 100);
  EXPECT_EQ(g.images[1].top, 50);
  EXPECT_EQ(g.images[1].width, 202);
  EXPECT_EQ(g.images[1].height, 20);
  EXPECT_EQ(g.images[1].canvas.pixels, b.pixels);
}

TEST(GifSinkTest, TheSameInputGivesTheSameBytes) {
  test_support::TempDir temp;
  auto dir = temp.path();
  std::vector<Shown> shows;
  for (int i = 0; i < 20; ++i) {
    auto f = Screen(640, 350, Ega16(), uint8_t(i % 3), "frame");
    FillRect(f, i * 20, i * 10, 40, 40, uint8_t(i % 16));
    shows.push_back({f, i * 0.37});
  }
  Record(dir / "1.gif", shows, 9);
  Record(dir / "2.gif", shows, 9);
  std::string one = ReadFile(dir / "1.gif");
  EXPECT_FALSE(one.empty());
  EXPECT_EQ(one, ReadFile(dir / "2.gif"));
}

// A palette change mid-run and a 256-colour picture: each image decodes to
// its indices through the colour table it carries.
TEST(GifSinkTest, PaletteChangesGetTheirOwnColourTable) {
  struct Case {
    const char* name;
    std::vector<Shown> shows;
  };
  auto ega = Ega16();
  auto dim = ega;
  // Colour 1 is the fill, so the first two screens have the same indices and differ only in the
  // palette; that alone has to start a new image.
  dim[1] = {0, 0, 85};
  auto ramp = Ramp256();
  auto ramp2 = ramp;
  ramp2[200] = {1, 2, 3};
  OwnedFrame m13 = Screen(320, 200, ramp, 0);
  // The sum wraps at 256, so all 256 indices occur: the last pixel, 319 + 199 = 518, becomes 6.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) m13.pixels[size_t(y) * 320 + x] = uint8_t(x + y);
  auto m13b = m13;
  FillRect(m13b, 10, 10, 5, 5, 200);
  m13b.palette = ramp2;
  const std::vector<Case> cases = {
      {"16 colours, one register changed and back",
       {{Screen(640, 350, ega, 1, "X"), 0},
        {Screen(640, 350, dim, 1, "X"), 0.5},
        {Screen(640, 350, dim, 1, "XY"), 1.0},
        {Screen(640, 350, ega, 1, "XY"), 1.5}}},
      {"256 colours", {{m13, 0}, {m13b, 0.25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir temp;
    auto file = temp.path() / "p.gif";
    Record(file, c.shows, 2);
    Gif g = ReadGif(file);
    ASSERT_EQ(g.images.size(), c.shows.size());
    for (size_t i = 0; i < c.shows.size(); ++i) {
      EXPECT_EQ(g.images[i].canvas.pixels, c.shows[i].frame.pixels) << i;
      ExpectColors(g.images[i].colors, c.shows[i].frame.palette);
    }
  }
}

TEST(GifSinkTest, ScreensShorterThanTwoCentisecondsGiveWayToTheNext) {
  test_support::TempDir temp;
  auto dir = temp.path();
  auto pal = Ega16();
  auto a = Screen(64, 32, pal, 0), b = Screen(64, 32, pal, 1),
       c = Screen(64, 32, pal, 2);
  // `b` starts at centisecond 50 and `c` at 51, which leaves `b` only one. `c` takes over its
  // start, so the second image runs from 50 to 100.
  Record(dir / "s.gif", {{a, 0}, {b, 0.5}, {c, 0.514}}, 1, 0);
  Gif g = ReadGif(dir / "s.gif");
  ASSERT_EQ(g.images.size(), 2u);
  EXPECT_EQ(g.images[1].canvas.pixels, c.pixels);
  EXPECT_EQ(g.images[0].delay_cs, 50);
  EXPECT_EQ(g.images[1].delay_cs, 50);
}

TEST(GifSinkTest, AScreenLongerThanTheDelayFieldIsSplit) {
  test_support::TempDir temp;
  auto dir = temp.path();
  auto pal = Ega16();
  auto a = Screen(64, 32, pal, 3, "A"), b = Screen(64, 32, pal, 5, "B");
  Record(dir / "l.gif", {{a, 0}, {b, 1000.0}}, 1001, 0);
  Gif g = ReadGif(dir / "l.gif");
  ASSERT_EQ(g.images.size(), 3u);
  // A GIF delay is an unsigned 16-bit count of centiseconds. The 100000 of `a` become 65535 and
  // 34465, the second piece repeating the same picture.
  EXPECT_EQ(g.images[0].delay_cs, 65535);
  EXPECT_EQ(g.images[1].delay_cs, 100000 - 65535);
  EXPECT_EQ(g.images[1].canvas.pixels, a.pixels);
  EXPECT_EQ(g.images[2].canvas.pixels, b.pixels);
  EXPECT_EQ(TotalDelay(g), 100100);
}

// No piece of a split screen is shorter than viewers show as it is: one
// centisecond past the field's limit would play as ten.
TEST(GifSinkTest, NoPieceOfASplitScreenIsShorterThanTheLeastDelay) {
  test_support::TempDir temp;
  auto pal = Ega16();
  auto a = Screen(64, 32, pal, 3, "A"), b = Screen(64, 32, pal, 5, "B");
  // The field's limit, one and two past it, and one past two and three full pieces. Cutting full
  // pieces first would leave a rest of 1 for 65536, 131071 and 196606.
  for (int64_t cs : {int64_t(65535), int64_t(65536), int64_t(65537),
                     int64_t(2 * 65535 + 1), int64_t(3 * 65535 + 1)}) {
    const auto file = temp.path() / ("s" + std::to_string(cs) + ".gif");
    Record(file, {{a, 0}, {b, double(cs) / 100}}, double(cs + 100) / 100, 0);
    Gif g = ReadGif(file);
    int64_t shown_a = 0;
    for (const GifImage& im : g.images) {
      EXPECT_GE(im.delay_cs, GifSink::kMinDelayCs) << cs;
      if (im.canvas.pixels == a.pixels) shown_a += im.delay_cs;
    }
    EXPECT_EQ(shown_a, cs) << cs;
    EXPECT_EQ(g.images.back().canvas.pixels, b.pixels) << cs;
    EXPECT_EQ(TotalDelay(g), cs + 100) << cs;
  }
}

// Native: a frame of another size is centred pixel for pixel, cropped to
// its middle when larger, on the palette's darkest colour.
TEST(GifSinkTest, AFrameOfAnotherSizeIsCentredInTheFirst) {
  test_support::TempDir temp;
  auto dir = temp.path();
  auto ramp = Ramp256();
  OwnedFrame m13 = Screen(320, 200, ramp, 0);
  // Columns take colours 1 to 200, never 0, so a picture pixel can't be taken for the border.
  for (int x = 0; x < 320; ++x) FillRect(m13, x, 0, 1, 200, uint8_t(x % 200 + 1));
  OwnedFrame wide = Screen(720, 400, Ega16(), 2);
  // Cropping to 640 x 350 drops (720 - 640) / 2 = 40 columns on the left and (400 - 350) / 2 = 25
  // rows on top.
  FillRect(wide, 40, 25, 1, 1, 14);  // the first pixel kept
  Record(dir / "f.gif",
         {{Screen(640, 350, Ega16(), 1), 0}, {m13, 1}, {wide, 2}}, 2);
  Gif g = ReadGif(dir / "f.gif");
  ASSERT_EQ(g.images.size(), 3u);
  const OwnedFrame& c = g.images[1].canvas;
  EXPECT_EQ(c.width, 640);
  // (640 - 320) / 2 = 160 columns, (350 - 200) / 2 = 75 rows of border.
  const uint8_t dark = 0;  // the ramp's black
  // Points on both sides of the picture's edges at columns 160 and 479, rows 75 and 274. Its last
  // column holds 319 % 200 + 1 = 120.
  for (auto [x, y, want] : std::vector<std::tuple<int, int, int>>{
           {159, 75, dark}, {160, 74, dark}, {160, 75, 1}, {161, 100, 2},
           {479, 274, 320 % 200}, {480, 274, dark}, {479, 275, dark}})
    EXPECT_EQ(c.pixels[size_t(y) * 640 + x], want) << x << "," << y;
  const OwnedFrame& w = g.images[2].canvas;
  EXPECT_EQ(w.pixels[0], 14);
  EXPECT_EQ(w.pixels[1], 2);
}

TEST(GifSinkTest, NothingShownIsAnErrorAndLeavesNoFile) {
  test_support::TempDir temp;
  auto file = temp.path() / "none.gif";
  GifSink sink(file, 3);
  EXPECT_THROW(sink.Finish(1), RecorderError);
  // Checked while the sink is still alive, so the absence of the file doesn't depend on its
  // destructor.
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace recorder

namespace recorder {
namespace {

using namespace recorder::test;

// A wait of 1E30 seconds: the recording stops a day after its start.
TEST(GifSinkTest, AnEndlessWaitEndsTheRecordingADayIn) {
  test_support::TempDir temp;
  auto file = temp.path() / "w.gif";
  auto a = Screen(16, 8, Ega16(), 3), b = Screen(16, 8, Ega16(), 4);
  {
    GifSink sink(file, 0);
    sink.Frame(a.View(), 5);
    // Starts far past the limit and with no hold, yet `b` still has to appear last, its delay
    // counted within the day.
    sink.Frame(b.View(), 1e30);
    // NaN compares false with everything, so a plain "later than the limit" test would let it
    // through.
    sink.Finish(std::nan(""));
  }
  Gif g = ReadGif(file);
  EXPECT_EQ(TotalDelay(g), 24 * 3600 * 100);
  EXPECT_EQ(g.images.back().canvas.pixels, b.pixels);
}

}  // namespace
}  // namespace recorder
