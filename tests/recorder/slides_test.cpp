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

std::vector<std::vector<TextRun>> ThreeSlidesText();
void PlayWithText(FrameSink& sink);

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
                           "alt=\"Slide 3 of 3\"", "<figcaption>Slide 3 of 3</figcaption>",
                           "<title>tour&lt;1&gt; &amp; &quot;more&quot;</title>"})
    EXPECT_NE(html.find(want), std::string::npos) << want;
  EXPECT_EQ(html.find("slide-004"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos) << "no external resources";
}

// Each slide's text is its image's alt text: the runs in the order drawn,
// without box drawing, escaped.
TEST(SlidesTest, TheContactSheetsAltTextIsEachSlidesText) {
  test_support::TempDir temp;
  {
    SlidesDirSink sink(temp / "slides", "");
    PlayWithText(sink);
  }
  const std::string html = temp.Read("slides/index.html");
  std::vector<std::string> alts;
  const std::regex alt("alt=\"([^\"]*)\"");
  for (std::sregex_iterator it(html.begin(), html.end(), alt), end; it != end; ++it)
    alts.push_back((*it)[1].str());
  EXPECT_EQ(alts, (std::vector<std::string>{"Slide 1 of 3: Caf\u00e9 menu. page foot",
                                            "Slide 2 of 3: Window title. Press me",
                                            "Slide 3 of 3: small mode"}));
  EXPECT_EQ(SlideTextLine({{0, 0, 8, 8, "  Done.  "}, {0, 9, 8, 8, "<&>"}, {0, 20, 8, 8, "\u2554\u2550\u2557"}}),
            "Done. <&>");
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

// The text a show drew on each of ThreeSlides' slides, in its pixels.
std::vector<std::vector<TextRun>> ThreeSlidesText() {
  return {{{8, 14, 8, 14, "Caf\u00e9 menu"}, {0, 322, 8, 14, "\u2550\u2550 page foot"}},
          {{100, 100, 8, 8, "Window title"}, {120, 150, 8, 14, "Press me"}},
          {{0, 0, 8, 8, "small mode"}}};
}

// ThreeSlides with their text told before each slide's frames.
void PlayWithText(FrameSink& sink) {
  ThreeSlides show;
  const auto text = ThreeSlidesText();
  sink.ShownText(text[0]);
  sink.Frame(show.a.View(), 0);
  sink.WaitBegins(0.1);
  sink.ShownText(text[1]);
  sink.Frame(show.b.View(), 2);
  sink.WaitBegins(2.2);
  sink.ShownText(text[2]);
  sink.Frame(show.c.View(), 4);
  sink.WaitBegins(4.5);
  sink.Finish(5);
}

double Number(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return -1;
  return std::stod(m[1].str());
}

// Each paper and layout: the page's size in points (landscape for one a
// page, portrait for more) and as many pages as the slides need.
TEST(SlidesTest, AHandoutsPagesForEachPaperAndLayout) {
  if (!HavePoppler()) WEXA_SKIP("pdftoppm, pdfinfo and pdftotext (poppler-utils) are not installed");
  test_support::TempDir temp;
  struct Case {
    Paper paper;
    int per_page;
    double width, height;
    int pages;
  } cases[] = {
      {Paper::kA4, 1, 841.89, 595.28, 3},     {Paper::kA4, 2, 595.28, 841.89, 2},
      {Paper::kA4, 3, 595.28, 841.89, 1},     {Paper::kA4, 6, 595.28, 841.89, 1},
      {Paper::kLetter, 1, 792, 612, 3},       {Paper::kLetter, 2, 612, 792, 2},
      {Paper::kLetter, 3, 612, 792, 1},       {Paper::kLetter, 6, 612, 792, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.per_page) + (c.paper == Paper::kA4 ? " a4" : " letter"));
    auto pdf = temp.path() / "handout.pdf";
    {
      SlidesPdfSink sink(pdf, "tour.wex", {c.paper, c.per_page});
      ThreeSlides().Play(sink);
    }
    std::string info = test_support::Exec({PDFINFO, pdf.string()}, temp.path()).out;
    EXPECT_EQ(Number(info, "Pages:\\s+([0-9]+)"), c.pages) << info;
    EXPECT_NEAR(Number(info, "Page size:\\s+([0-9.]+) x"), c.width, 0.5) << info;
    EXPECT_NEAR(Number(info, "Page size:\\s+[0-9.]+ x ([0-9.]+)"), c.height, 0.5) << info;
    // Every slide within the page, below its top margin, and none on another.
    const HandoutLayout layout = LayOut({c.paper, c.per_page});
    for (const PageBox& b : layout.slides) {
      EXPECT_GE(b.x, 36 - 1e-9);
      EXPECT_GE(b.y, 36 - 1e-9);
      EXPECT_LE(b.x + b.w, c.width - 36 + 0.01);
      EXPECT_LT(b.y + b.h, layout.footer - 10);
      EXPECT_NEAR(b.w / b.h, 4.0 / 3, 1e-9);
    }
    for (size_t i = 1; i < layout.slides.size(); ++i) {
      const PageBox &p = layout.slides[i - 1], &q = layout.slides[i];
      EXPECT_TRUE(q.y >= p.y + p.h || q.x >= p.x + p.w) << "slides overlap";
    }
    EXPECT_EQ(layout.notes.size(), c.per_page == 3 ? 3u : 0u);
  }
  EXPECT_THROW(LayOut({Paper::kA4, 4}), RecorderError);
}

// The text of each slide is found on its page, where it was drawn, with
// "Slide N of M" and the title; the metadata name the show.
TEST(SlidesTest, AHandoutsTextCanBeSearchedWhereItWasDrawn) {
  if (!HavePoppler()) WEXA_SKIP("pdftoppm, pdfinfo and pdftotext (poppler-utils) are not installed");
  test_support::TempDir temp;
  const auto text = ThreeSlidesText();
  for (int per_page : {1, 6}) {
    SCOPED_TRACE(per_page);
    auto pdf = temp.path() / "handout.pdf";
    {
      SlidesPdfSink sink(pdf, "tour.wex", {Paper::kA4, per_page});
      PlayWithText(sink);
    }
    const HandoutLayout layout = LayOut({Paper::kA4, per_page});
    const int widths[] = {640, 640, 320}, heights[] = {350, 350, 200};
    for (int slide = 0; slide < 3; ++slide) {
      const int page = per_page == 1 ? slide + 1 : 1;
      const std::string found = PdfText(pdf, page, temp.path());
      for (const TextRun& run : text[size_t(slide)])
        EXPECT_NE(found.find(run.text), std::string::npos) << run.text << "\n" << found;
      EXPECT_NE(found.find("Slide " + std::to_string(slide + 1) + " of 3"), std::string::npos)
          << found;
      EXPECT_NE(found.find("tour.wex"), std::string::npos);
      // The first word of each run starts at its first cell.
      const PageBox& at = layout.slides[per_page == 1 ? 0 : size_t(slide)];
      const double sx = at.w / widths[slide], sy = at.h / heights[slide];
      const std::string words = PdfText(pdf, page, temp.path(), true);
      for (const TextRun& run : text[size_t(slide)]) {
        std::string first = run.text.substr(0, run.text.find(' '));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            words, m, std::regex("([0-9.]+) ([0-9.]+) ([0-9.]+) ([0-9.]+) " + first + "\n")))
            << first << "\n" << words;
        EXPECT_NEAR(std::stod(m[1]), at.x + run.x * sx, 1.0) << first;
        // Its characters, not bytes (UTF-8's continuation bytes are 10xxxxxx).
        const double cells = double(std::count_if(first.begin(), first.end(), [](char c) {
          return (uint8_t(c) & 0xC0) != 0x80;
        }));
        EXPECT_NEAR(std::stod(m[3]), at.x + (run.x + run.cell_width * cells) * sx, 2.0)
            << first;
        const double top = at.y + run.y * sy, bottom = top + run.cell_height * sy;
        EXPECT_GT(std::stod(m[4]), top) << first;
        EXPECT_LT(std::stod(m[2]), bottom) << first;
      }
    }
  }
  std::string info = test_support::Exec({PDFINFO, (temp.path() / "handout.pdf").string()},
                                        temp.path()).out;
  EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+tour\\.wex\n"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Subject:\\s+tour\\.wex: Handout of 3 slides\n")))
      << info;
}

// The page as printed: each slide's pixels exactly, scaled without
// smoothing, its text hidden under it; white round it.
TEST(SlidesTest, AHandoutsPageShowsEachSlideCrisply) {
  if (!HavePoppler()) WEXA_SKIP("pdftoppm, pdfinfo and pdftotext (poppler-utils) are not installed");
  test_support::TempDir temp;
  ThreeSlides show;
  for (int per_page : {1, 3, 6}) {
    SCOPED_TRACE(per_page);
    auto pdf = temp.path() / "handout.pdf";
    {
      SlidesPdfSink sink(pdf, "tour.wex", {Paper::kLetter, per_page});
      PlayWithText(sink);
    }
    const HandoutLayout layout = LayOut({Paper::kLetter, per_page});
    for (int slide = 0; slide < 3; ++slide) {
      const int page = per_page == 1 ? slide + 1 : 1;
      const PageBox& at = layout.slides[per_page == 1 ? 0 : size_t(slide)];
      int checked = 0;
      EXPECT_EQ(SlideMismatches(pdf, page, temp.path(), *show.Slides()[size_t(slide)], at.x,
                                at.y, at.w, at.h, &checked),
                0) << "slide " << slide;
      EXPECT_GT(checked, show.Slides()[size_t(slide)]->width * 100);
    }
  }
}

}  // namespace
}  // namespace recorder
