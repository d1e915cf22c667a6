#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "tests/recorder/frames.h"
#include "tests/support/run.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"
#include "recorder/slides_sink.h"

namespace recorder {
namespace {

using namespace recorder::test;

// Three slides from five waits: the second wait shows the same screen as the
// first, and a frame that comes and goes between two waits changes nothing.
struct ThreeSlides {
  OwnedFrame a = Screen(640, 350, Ega16(), 1, "first");
  OwnedFrame b = Screen(640, 350, Ega16(), 2, "second\nslide");
  OwnedFrame flash = Screen(640, 350, Ega16(), 4);
  OwnedFrame c = Screen(320, 200, Ramp256(), 7);

  void Play(FrameSink& sink) const {
    sink.Frame(a.View(), 0);
    sink.WaitBegins(0.1);
    sink.WaitBegins(1.1);  // the same screen: counts once
    sink.Frame(b.View(), 2);
    sink.Frame(b.View(), 2.1);
    sink.WaitBegins(2.2);
    sink.Frame(flash.View(), 3);
    sink.Frame(b.View(), 3.1);
    sink.WaitBegins(3.2);  // b again, right after b
    sink.Frame(c.View(), 4);
    sink.WaitBegins(4.5);
    sink.Finish(5);
  }
  std::vector<const OwnedFrame*> Slides() const { return {&a, &b, &c}; }
};

TEST(SlidesTest, ADirectoryOfPalettedPngsAndAContactSheet) {
  test_support::TempDir temp;
  auto dir = temp.path() / "slides";  // created by the sink
  ThreeSlides show;
  {
    SlidesDirSink sink(dir, "tour<1> & \"more\"");
    show.Play(sink);
    EXPECT_EQ(sink.slides(), 3);
  }
  auto slides = show.Slides();
  for (size_t i = 0; i < slides.size(); ++i) {
    OwnedFrame png = ReadPalettedPng(dir / SlidesDirSink::SlideName(int(i) + 1));
    EXPECT_EQ(png.width, slides[i]->width);
    EXPECT_EQ(png.height, slides[i]->height);
    EXPECT_EQ(png.pixels, slides[i]->pixels) << i;
    EXPECT_EQ(png.palette, slides[i]->palette) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "slide-004.png"));
  std::string html = ReadFile(dir / "index.html");
  for (const char* want : {"<img src=\"slide-001.png\"", "<img src=\"slide-003.png\"",
                           "<figcaption>3</figcaption>",
                           "tour&lt;1&gt; &amp; &quot;more&quot;",
                           "aspect-ratio", "pixelated"}) {
    if (std::string(want) == "aspect-ratio") {
      // 4:3 by the box the image is drawn in.
      EXPECT_NE(html.find("width:320px;height:240px"), std::string::npos);
      continue;
    }
    EXPECT_NE(html.find(want), std::string::npos) << want;
  }
  EXPECT_EQ(html.find("slide-004"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos) << "no external resources";
}

// Into the folder of an earlier, longer export: its later slides go, and
// nothing else does (names the sink never writes, a folder, other files).
TEST(SlidesTest, TheLaterSlidesOfAnEarlierExportAreRemoved) {
  test_support::TempDir temp;
  const std::vector<std::string> stale = {"slide-003.png", "slide-005.png",
                                          "slide-999.png", "slide-1000.png",
                                          "slide-12345678901234567890.png"};
  const std::vector<std::string> kept = {
      "slide-000.png", "slide-0004.png", "slide-04.png", "slide-6.png",
      "Slide-007.png", "slide-007.PNG", "slide-007.png~", "slide--07.png",
      "slide-+07.png", "slide-.png", "notes.txt", "slide-008.png/inside"};
  for (const auto& name : stale) temp.Write("slides/" + name, "old");
  for (const auto& name : kept) temp.Write("slides/" + name, "mine");
  std::filesystem::create_symlink("slide-005.png", temp / "slides/slide-010.png");
  std::filesystem::create_symlink(temp / "slides/notes.txt",
                                  temp / "slides/slide-011.png");
  {
    SlidesDirSink sink(temp / "slides", "");
    sink.Frame(Screen(8, 8, Ega16(), 1).View(), 0);
    sink.WaitBegins(0.5);
    sink.Frame(Screen(8, 8, Ega16(), 2).View(), 1);
    sink.WaitBegins(1.5);
    sink.Finish(2);
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(temp / "slides"))
    if (!e.is_directory())
      names.push_back(e.path().lexically_relative(temp / "slides").string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> want = kept;
  want.insert(want.end(), {"index.html", "slide-001.png", "slide-002.png"});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names, want);
  // Links go as links: notes.txt, one's target, is among those kept.
  for (const auto& name : kept) EXPECT_EQ(temp.Read("slides/" + name), "mine") << name;
}

// A slide or the contact sheet whose name a folder has taken: the failure
// names the file and the cause.
TEST(SlidesTest, AFileThatCannotBeCreatedIsNamed) {
  test_support::TempDir temp;
  const auto dir = temp.path() / "slides";
  const Rgb pal[] = {{0, 0, 0}, {255, 255, 255}};
  std::vector<uint8_t> px(4 * 4, 1);
  for (const char* taken : {"slide-001.png", "index.html"}) {
    SCOPED_TRACE(taken);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / taken);
    SlidesDirSink sink(dir, "");
    try {
      sink.Frame({4, 4, px, pal}, 0);
      sink.WaitBegins(0);
      sink.Finish(1);
      ADD_FAILURE() << "no error";
    } catch (const RecorderError& e) {
      EXPECT_EQ(e.what(), "cannot create " + (dir / taken).string() + ": Is a directory");
    }
  }
}

TEST(SlidesTest, NoWaitIsAnError) {
  test_support::TempDir temp;
  auto dir = temp.path() / "empty";
  SlidesDirSink sink(dir, "");
  sink.Frame(Screen(8, 8, Ega16(), 0).View(), 0);
  EXPECT_THROW(sink.Finish(1), RecorderError);
}

TEST(SlidesTest, APdfHandoutOneSlideAPageWithCrispPixels) {
  if (!HavePoppler()) WEXA_SKIP("pdftoppm and pdfinfo (poppler-utils) are not installed");
  test_support::TempDir temp;
  auto dir = temp.path();
  auto pdf = dir / "handout.pdf";
  ThreeSlides show;
  {
    SlidesPdfSink sink(pdf, "tour.wex");
    show.Play(sink);
  }
  std::string info = test_support::Exec({PDFINFO, pdf.string()}, dir).out;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+3\\b"))) << info;
  // 288 dpi: 4 device pixels a point, so a 640 x 350 slide's pixel is a
  // 4 x 5.49 block (poppler does not smooth a non-interpolated image
  // enlarged this much).
  for (int page : {2, 3}) {
    SCOPED_TRACE(page);
    const OwnedFrame& want = *show.Slides()[size_t(page - 1)];
    Ppm img = RenderPdfPage(pdf, page, dir);
    ASSERT_EQ(img.width, int(SlidesPdfSink::kPageWidth * 4));
    const double x0 = SlidesPdfSink::kSlideX * 4, y0 = SlidesPdfSink::kSlideY * 4;
    const double cw = SlidesPdfSink::kSlideWidth * 4 / want.width;
    const double ch = SlidesPdfSink::kSlideHeight * 4 / want.height;
    int bad = 0, checked = 0;
    for (int py = int(y0); py < int(y0 + SlidesPdfSink::kSlideHeight * 4); ++py) {
      double fy = (py + 0.5 - y0) / ch;
      if (fy - std::floor(fy) < 0.25 || fy - std::floor(fy) > 0.75) continue;
      for (int px = int(x0); px < int(x0 + SlidesPdfSink::kSlideWidth * 4); ++px) {
        double fx = (px + 0.5 - x0) / cw;
        // Within each block, away from its edges: every device pixel.
        if (fx - std::floor(fx) < 0.2 || fx - std::floor(fx) > 0.8) continue;
        uint8_t index = want.pixels[size_t(fy) * want.width + size_t(fx)];
        ++checked;
        if (!(img.At(px, py) == want.palette[index]) && bad++ < 5)
          ADD_FAILURE() << "device pixel " << px << "," << py << " (slide "
                        << int(fx) << "," << int(fy) << ")";
      }
    }
    EXPECT_EQ(bad, 0) << "of " << checked;
    // Just outside the slide: the white page.
    EXPECT_EQ(img.At(int(x0) - 2, int(y0) - 2), (Rgb{255, 255, 255}));
  }
}

}  // namespace
}  // namespace recorder
