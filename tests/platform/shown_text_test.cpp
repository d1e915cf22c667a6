// The display's kept text: runs where they were drawn, and what removes
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/port/host_port.h"

namespace platform {
namespace {

// "x,y:text" for each run, in the order drawn.
std::vector<std::string> Runs(Display& d, uint64_t after = 0) {
  std::vector<std::string> out;
  for (const TextRun& r : DisplayPort(d).ShownText(after))
    out.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + ":" +
                  r.text);
  return out;
}

Display Kept(int mode) {
  Display d;
  d.SetMode(mode);
  DisplayPort(d).KeepText(true);
  return d;
}

using Lines = std::vector<std::string>;

TEST(ShownText, NothingIsKeptUnlessAsked) {
  Display d;
  d.SetMode(9);
  d.Print("hello", true);
  d.AnnotateText(0, 100, 8, 8, "caption");
  EXPECT_TRUE(DisplayPort(d).ShownText().empty());
  EXPECT_EQ(DisplayPort(d).text_changes(), 0u);
}

TEST(ShownText, PrintKeepsEachRowItsCellsAndJoinsPiecesOfALine) {
  Display d = Kept(9);
  d.Print("Caf\x82", false);  // PRINT "Café";
  d.Print(" au lait", true);
  d.Locate(3, 78);
  d.Print("wrapped", true);  // three cells, then the next row
  EXPECT_EQ(Runs(d), (Lines{"0,0:Caf\x82 au lait", "616,28:wra", "0,42:pped"}));
  // Mode 0's cells are 9 x 16 pixels of its picture.
  Display t = Kept(0);
  t.Locate(2, 3);
  t.Print("ab", false);
  ASSERT_EQ(DisplayPort(t).ShownText().size(), 1u);
  EXPECT_EQ(DisplayPort(t).ShownText()[0].box(), (imaging::Rect{18, 16, 18, 16}));
}

TEST(ShownText, TextOverTextAndFilledBoxesRemoveWhatTheyCover) {
  Display d = Kept(9);
  d.Print("Hello world", true);
  d.Locate(1, 1);
  d.Print("J", false);  // the cell it covers
  EXPECT_EQ(Runs(d), (Lines{"8,0:ello world", "0,0:J"}));
  // A box over the middles of "wor", not of " " or "l".
  d.FilledBox(48, 0, 71, 10, 4);
  EXPECT_EQ(Runs(d), (Lines{"8,0:ello ", "72,0:ld", "0,0:J"}));
  // Lines, outlines and pixels remove nothing.
  d.Line(0, 7, 200, 7, 2);
  d.Box(0, 0, 100, 13, 2);
  EXPECT_EQ(Runs(d).size(), 3u);
  // A caption replaces the characters whose middle it covers.
  d.AnnotateText(10, 2, 8, 8, "XY");
  EXPECT_EQ(Runs(d), (Lines{"24,0:lo ", "72,0:ld", "0,0:J", "10,2:XY"}));
}

TEST(ShownText, ClsModesScrollsAndPageCopies) {
  Display d = Kept(9);
  d.Print("page 0", true);
  d.SetPages(1, 0);
  d.Print("page 1", true);
  EXPECT_EQ(Runs(d), (Lines{"0,0:page 0"}));  // the visible page's
  d.CopyPage(1, 0);
  EXPECT_EQ(Runs(d), (Lines{"0,14:page 1"}));
  d.Cls();  // page 1's
  EXPECT_EQ(Runs(d), (Lines{"0,14:page 1"}));
  d.SetPages(0, 0);
  d.Cls();
  EXPECT_TRUE(Runs(d).empty());
  // A scroll moves every run up a row; the top row's goes.
  d.Print("top", true);
  d.AnnotateText(100, 20, 8, 8, "big");
  d.Locate(25, 1);
  d.Print("bottom", true);
  EXPECT_EQ(Runs(d), (Lines{"100,6:big", "0,322:bottom"}));
  d.SetMode(12);
  EXPECT_TRUE(Runs(d).empty());
  d.SetMode(9);
  d.Print("kept after a mode set", false);
  EXPECT_EQ(Runs(d).size(), 1u);
}

TEST(ShownText, RunsDrawnSinceASerialAndCaptionsOffTheScreen) {
  Display d = Kept(9);
  d.Print("one", true);
  const uint64_t seen = DisplayPort(d).ShownText().back().serial;
  d.Print("two", true);
  EXPECT_EQ(Runs(d, seen), (Lines{"0,14:two"}));
  // Only the characters whose middle is on the screen.
  d.AnnotateText(-12, 100, 8, 8, "abcd");
  d.AnnotateText(620, 200, 8, 8, "wxyz");
  d.AnnotateText(0, -5, 8, 8, "gone");
  d.AnnotateText(int64_t(1) << 40, 10, 8, 8, "far");
  EXPECT_EQ(Runs(d, seen), (Lines{"0,14:two", "-4,100:bcd", "620,200:wx"}));
}

TEST(ShownText, KeepingTextChangesNoPixel) {
  Display plain, kept = Kept(9);
  plain.SetMode(9);
  for (Display* d : {&plain, &kept}) {
    d->Print("Some text that wraps past the end of the row and on", true);
    d->FilledBox(10, 10, 50, 50, 3);
    d->Locate(25, 70);
    d->Print("scrolls the page", true);
    d->AnnotateText(30, 30, 8, 8, "caption");
  }
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(plain.PixelAt(0, x, y), kept.PixelAt(0, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace platform
