/*
 * Runs the designer in-process on a scripted host and checks the bytes it writes, the pixels it
 * leaves and the state seen at each turn. A test queues its steps and sets its hook first, then
 * runs the program to the end. Expected screens start as a copy of the start-up screen, and the
 * same widgets are drawn on it in the order of the run. Tests of the exit status or the messages
 * call RunWexavis, while those that look into the program afterwards use the fixture's Run.
 */
#include "designer/wexavis.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "designer/edit_field.h"
#include "designer/objects.h"
#include "files/io.h"
#include "script/item_reader.h"
#include "script/objects.h"
#include "platform/colours.h"
#include "tests/support/pixels.h"
#include "platform/port/host_port.h"
#include "tests/support/scripted_host.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"
#include "widgets/widgets.h"

namespace designer {
namespace {

namespace fs = std::filesystem;
using namespace test_support;
using namespace platform::colours;
using platform::Service;

// A designer on a scripted host, writing into a fresh directory.
class DesignerRun : public testing::Test {
 protected:
  // Only names the file. Nothing is created yet, so a test can first put an old design or a folder
  // there.
  void SetUp() override { path_ = dir_ / "temp.wex"; }

  // Runs the program through its main loop until Esc or the end of the
  // script; keeps the program state for inspection.
  void Run() {
    OutputFile file(path_.string());
    // Held in the optional member so that CurrentTool and FieldText can still be read after Run
    // returns.
    program_.emplace(machine_, file);
    // A closed window is a normal end for a script without Esc. Any other exception goes through
    // and fails the test.
    try {
      program_->StartUp();
      program_->MainLoop();
    } catch (const platform::WindowClosed&) {
    }
    file.Close();
  }
  std::string File() const { return test_support::ReadFile(path_); }
  const platform::Display& display() const { return machine_.display(); }

  // The design surface as start-up leaves it.
  static const platform::Display& StartScreen() {
    // Built once, on first use, with a machine of its own. The lambda returns the display by
    // value, so the copy outlives that machine.
    static const platform::Display screen = [] {
      platform::Machine m;
      ScriptedHost host(m, ScriptedHost::AtEnd::kClose);
      TempDir dir;
      OutputFile file((dir / "temp.wex").string());
      Wexavis w(m, file);
      w.StartUp();
      return m.display();
    }();
    return screen;
  }

  // Compares all of page 0 and nothing of page 1. The callback has to draw in the order of the run
  // wherever things overlap, since later drawing covers earlier.
  testing::AssertionResult ShowsStartScreenWith(
      const std::function<void(platform::Display&)>& draw) {
    platform::Display expected = StartScreen();
    draw(expected);
    return SameRegion(PageOf(display(), 0), PageOf(expected, 0), 0, 0, 640,
                      350);
  }

  // The order of these members matters: the host refers to the machine, so it is built after it
  // and destroyed before it.
  test_support::TempDir dir_;
  fs::path path_;
  platform::Machine machine_;
  ScriptedHost host_{machine_, ScriptedHost::AtEnd::kClose};
  std::optional<Wexavis> program_;
};

// A design already in the file is kept as FILE~ before the file starts
// empty, and stderr says so.
TEST_F(DesignerRun, EscAtOnceLeavesAnEmptyFileAndTheSurface) {
  // The temporary stream closes at the end of this statement, so the old design is in the file
  // before the run starts.
  std::ofstream(path_) << "an old design";
  host_.AddKey(kEsc);
  std::ostringstream err;
  EXPECT_EQ(RunWexavis(machine_, err, path_.string()), 0);
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(fs::file_size(path_), 0u);
  const std::string p = path_.string();
  EXPECT_EQ(err.str(), "wexavis: " + p + " held a design: kept as " + p +
                           "~; " + p + " starts empty\n");
  EXPECT_EQ(test_support::ReadFile(p + "~"), "an old design");

  const platform::Display& d = display();
  EXPECT_EQ(d.mode().number, 9);
  EXPECT_EQ(d.active_page(), 0);
  EXPECT_EQ(d.visible_page(), 0);
  EXPECT_TRUE(
      platform::HostPort(machine_).mouse_driver().pointer_visible());
  // Grid: white at (gx - 1, gy - 1), black at (gx, gy), 64 dots a row.
  EXPECT_EQ(d.PixelAt(0, 2, 39), kWhite);
  EXPECT_EQ(d.PixelAt(0, 3, 40), kBlack);
  // The other two corners of the 2 x 2 square stay cyan: a dot is a diagonal pair, not a block.
  EXPECT_EQ(d.PixelAt(0, 3, 39), kCyan);
  EXPECT_EQ(d.PixelAt(0, 2, 40), kCyan);
  EXPECT_EQ(d.PixelAt(0, 632, 339), kWhite);
  EXPECT_EQ(d.PixelAt(0, 633, 340), kBlack);
  // Right of the panel every dot row holds 44 dots; the rows between none.
  for (int y : {38, 39, 40, 41, 338, 339, 340, 341}) {
    // Dots are 10 columns apart. From column 201 the white ones sit at 202, 212 and so on to 632,
    // which makes (632 - 202) / 10 + 1 = 44, and each black one is a column further right.
    int white = 0, black = 0;
    for (int x = 201; x <= 637; ++x) {
      white += d.PixelAt(0, x, y) == kWhite;
      black += d.PixelAt(0, x, y) == kBlack;
    }
    bool dots = y == 39 || y == 40 || y == 339 || y == 340;
    // Rows ending in 9 are checked for white and the others for black: row 339 needs 44 white
    // pixels, row 340 needs 44 black ones, and row 341 no black ones.
    EXPECT_EQ(y % 10 == 9 ? white : black, dots ? 44 : 0) << "row " << y;
  }
  // Status panel: its bottom edge (row 350) is clipped, so the last row
  // shows the dark grey inner box between the white sides.
  EXPECT_EQ(d.PixelAt(0, 1, 333), kWhite);
  EXPECT_EQ(d.PixelAt(0, 100, 333), kWhite);
  EXPECT_EQ(d.PixelAt(0, 200, 340), kWhite);
  EXPECT_EQ(d.PixelAt(0, 1, 349), kWhite);
  EXPECT_EQ(d.PixelAt(0, 100, 349), kDarkGrey);
  EXPECT_EQ(d.PixelAt(0, 100, 334), kDarkGrey);
  EXPECT_EQ(d.PixelAt(0, 180, 340), kLightGrey);
  // The panel's letters: white, from column 7 (the cell starts at 6).
  int letters = 0;
  // The area is 16 cells of 8 columns, 6 to 133. A lower bound shows that text is there without
  // fixing the shape of each letter.
  for (int y = 338; y < 346; ++y)
    for (int x = 6; x < 6 + 16 * 8; ++x)
      letters += d.PixelAt(0, x, y) == kWhite;
  EXPECT_GT(letters, 100);
  for (int y = 338; y < 346; ++y) EXPECT_EQ(d.PixelAt(0, 6, y), kLightGrey);
}

TEST_F(DesignerRun, WithoutAMouseTheSurfaceIsTheSameAndKeysWork) {
  platform::HostPort(machine_).mouse().SetPresent(false);
  host_.AddKey(kF3);
  host_.AddKey(kEsc);
  Run();
  EXPECT_EQ(program_->CurrentTool, "button");
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    ShowToolName(d, "BUTTON");
  }));
  EXPECT_EQ(File(), "");
}

TEST_F(DesignerRun, TypicalRoadWritesThe35ByteButton) {
  host_.AddKey(kF3);
  // The move without a button keeps the key and the press in separate passes, so F3 has set the
  // tool before the button goes down.
  host_.Add(MouseStep(100, 50, 0));
  host_.Add(MouseStep(100, 50, 1));
  host_.Add(MouseStep(100, 50, 0));
  host_.Type("OK");
  host_.AddKey(kEnter);
  host_.AddKey(kEsc);
  Run();
  EXPECT_EQ(File(), ButtonRecord(100, 50, "OK"));
  // The literal size does not depend on ButtonRecord, so it catches a change of length that both
  // sides of the comparison above would share.
  EXPECT_EQ(File().size(), 35u);
  EXPECT_EQ(program_->FieldText, "OK");  // the designer's own caption
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    ShowToolName(d, "BUTTON");
    widgets::DrawButton(d, 100, 50, 0, "OK", 7);
  }));

  // Page and pointer states: the drag's status calls on page 0 with the
  // pointer shown, the prompt's key reads on page 1 with it hidden.
  int drag = 0, prompt = 0;
  // Set at the first turn on page 1, so mouse turns after the prompt are not counted. Those before
  // the press are counted in drag as well.
  bool after = false;
  for (const Seen& s : host_.trace) {
    if (s.active == 1) {
      EXPECT_EQ(s.visible, 1);
      EXPECT_FALSE(s.pointer);
      EXPECT_EQ(s.service, Service::kKeyboard);
      ++prompt;
      after = true;
    } else {
      EXPECT_EQ(s.visible, 0);
      EXPECT_TRUE(s.pointer);
      if (s.service == Service::kMouse && !after) ++drag;
    }
  }
  EXPECT_GT(drag, 0);
  EXPECT_EQ(prompt, 3);  // O, K, Enter
}

// While the button is held each pass draws the preview on page 1 and shows
// page 0 again: the latched frame holds the preview, the design page not.
TEST_F(DesignerRun, DragPreviewIsLatchedAndNeverReachesTheDesignPage) {
  host_.AddKey(kF3);
  host_.Add(MouseStep(100, 50, 0));
  host_.Add(MouseStep(100, 50, 1));
  host_.Add(MouseStep(300, 120, 1));
  host_.Add(MouseStep(320, 140, 1));
  host_.Add(MouseStep(320, 140, 0));
  host_.Add(Typed("b"));
  host_.AddKey(kEnter);
  host_.AddKey(kEsc);
  // The hook returns early on most kinds of turn, so without this count the test could pass with
  // no preview checked at all.
  int checked = 0;
  host_.on_turn = [&](Service s) {
    if (s != Service::kMouse ||
        platform::HostPort(machine_).mouse_driver().buttons() != 1 ||
        !platform::HostPort(machine_).display().latched())
      return;
    platform::FrameSource frame;
    platform::HostPort(machine_).display().PeekFrame(frame);
    // The expected edges follow the driver's position, so the same checks serve each point of the
    // drag.
    int x = platform::HostPort(machine_).mouse_driver().x(),
        y = platform::HostPort(machine_).mouse_driver().y();
    // The caption-less button's light top edge at (x + 2 .. x + 50, y + 2).
    auto at = [&](int px, int py) { return frame.page[size_t(py) * 640 + px]; };
    // With the mouse at (320, 140) this reads (322, 142), which is index 142 * 640 + 322 = 91202
    // of the row-by-row frame.
    EXPECT_EQ(at(x + 2, y + 2), kWhite);
    EXPECT_EQ(at(x + 50, y + 21), kDarkGrey);
    EXPECT_EQ(at(x + 10, y + 10), kLightGrey);
    // The same point on page 0 must not have the face colour of the preview.
    EXPECT_NE(machine_.display().PixelAt(0, x + 10, y + 10), kLightGrey);
    ++checked;
  };
  Run();
  EXPECT_GE(checked, 2);
  // Placed where the button was released, not where it was pressed.
  EXPECT_EQ(File(), ButtonRecord(320, 140, "b"));
}

// Unlike the other tests, this one has no idle move before the press, so F2 and the press fall
// into one pass. The button is still placed with the tool F3 chose, and the change to box follows.
// The expected screen is drawn in that order.
TEST_F(DesignerRun, KeyReadInAPassIsActedOnAfterItsPlacement) {
  host_.AddKey(kF3);
  host_.AddKey(kF2);  // taken at the first pass's mouse call
  host_.Add(MouseStep(30, 200, 1));
  host_.Add(MouseStep(30, 200, 0));
  host_.Type("X");
  host_.AddKey(kEnter);
  Run();
  EXPECT_EQ(File(), ButtonRecord(30, 200, "X"));
  EXPECT_EQ(program_->CurrentTool, "box");
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    widgets::DrawButton(d, 30, 200, 0, "X", 7);
    ShowToolName(d, "WINDOW");
  }));
}

// F3, a click at (200, 100), `caption` and Enter on a fresh machine; the
// designer's exit status.
int PlaceButton(platform::Machine& m, const std::string& caption,
                const fs::path& path) {
  ScriptedHost host(m, ScriptedHost::AtEnd::kClose);
  host.AddKey(kF3);
  host.Add(MouseStep(200, 100, 0));
  host.Add(MouseStep(200, 100, 1));
  host.Add(MouseStep(200, 100, 0));
  host.Type(caption);
  // No Esc follows: the run ends when the script is used up and Enter has been read.
  host.AddKey(kEnter);
  // When a caller loops over words, the path may still hold the previous word's record. The
  // message about that lands here and is dropped.
  std::ostringstream err;
  return RunWexavis(m, err, path.string());
}

TEST_F(DesignerRun, UndobInAnyCaseCancelsTheButton) {
  for (const char* word : {"UNDOB", "undob", "Undob", "uNdOb"}) {
    SCOPED_TRACE(word);
    // Each word gets its own machine, so neither the previous word's screen nor the fixture's host
    // takes part.
    platform::Machine m;
    EXPECT_EQ(PlaceButton(m, word, path_), 0);
    EXPECT_EQ(File(), "");
    platform::Display expected = StartScreen();
    ShowToolName(expected, "BUTTON");
    EXPECT_TRUE(SameRegion(PageOf(m.display(), 0), PageOf(expected, 0), 0, 0,
                           640, 350));
    // The prompt works on page 1 with the pointer hidden, so a cancelled button has to bring back
    // both page 0 and the pointer.
    EXPECT_EQ(m.display().visible_page(), 0);
    EXPECT_TRUE(platform::HostPort(m).mouse_driver().pointer_visible());
  }
}

TEST_F(DesignerRun, UndobWithBlanksIsACaption) {
  // Blanks are not trimmed, and one letter fewer or more is no match, so each of these is placed
  // as an ordinary caption.
  for (const char* word : {" undob", "undob ", "undo", "undobb"}) {
    SCOPED_TRACE(word);
    platform::Machine m;
    EXPECT_EQ(PlaceButton(m, word, path_), 0);
    // From the second word on, the run sets the previous record aside and starts empty, so the
    // file holds this one record alone.
    EXPECT_EQ(File(), ButtonRecord(200, 100, word));
  }
}

TEST_F(DesignerRun, EnterAtOnceGivesEmptyCaptions) {
  host_.AddKey(kF3);
  host_.Add(MouseStep(10, 40, 0));
  host_.Add(MouseStep(10, 40, 1));
  host_.Add(MouseStep(10, 40, 0));
  host_.AddKey(kEnter);
  host_.AddKey(kF2);
  host_.Add(MouseStep(300, 100, 0));
  host_.Add(MouseStep(300, 100, 1));
  // The release brings the new position with it: the second corner is where the button goes up,
  // even with no held move before it.
  host_.Add(MouseStep(500, 250, 0));
  host_.AddKey(kEnter);
  Run();
  EXPECT_EQ(File(),
            ButtonRecord(10, 40, "") + BoxRecord(300, 100, 500, 250, ""));
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    // The order follows the run: F2 redraws the panel after the button is placed and before the
    // window is.
    widgets::DrawButton(d, 10, 40, 0, "", 7);
    ShowToolName(d, "WINDOW");
    widgets::DrawWindow(d, 7, 300, 100, 500, 250, "", 15, 0, 0, 1);
  }));
}

TEST_F(DesignerRun, WindowDraggedUpAndLeftKeepsItsCorners) {
  host_.AddKey(kF2);
  host_.Add(MouseStep(300, 200, 0));
  host_.Add(MouseStep(300, 200, 1));
  host_.Add(MouseStep(150, 120, 1));
  host_.Add(MouseStep(20, 60, 3));  // the right button changes nothing
  host_.Add(MouseStep(20, 60, 0));
  host_.Type("Up left");
  host_.AddKey(kEnter);
  int held = 0;
  host_.on_turn = [&](Service) {
    // Testing bit 1 keeps the turns with both buttons down in the check, since 3 & 1 is 1.
    if (platform::HostPort(machine_).mouse_driver().buttons() & 1) {
      // Nothing is drawn while the button is held.
      EXPECT_EQ(machine_.display().visible_page(), 0);
      // This point lies inside the rectangle from (300, 200) to (150, 120) and also to (20, 60),
      // so a filled preview on page 0 would change it.
      EXPECT_EQ(machine_.display().PixelAt(0, 200, 150),
                StartScreen().PixelAt(0, 200, 150));
      ++held;
    }
  };
  Run();
  EXPECT_GT(held, 0);
  // The corners are not sorted: the press point comes first even though it is the lower right one.
  EXPECT_EQ(File(), BoxRecord(300, 200, 20, 60, "Up left"));
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    ShowToolName(d, "WINDOW");
    widgets::DrawWindow(d, 7, 300, 200, 20, 60, "Up left", 15, 0, 0, 1);
  }));
}

TEST_F(DesignerRun, PressesWithoutToolOrWithTheRightButtonDoNothing) {
  // No tool is chosen yet, so this press has nothing to place.
  host_.Add(MouseStep(100, 100, 1));
  host_.Add(MouseStep(100, 100, 0));
  host_.AddKey(kF3);
  host_.Add(MouseStep(120, 120, 0));
  host_.Add(MouseStep(120, 120, 2));
  host_.Add(MouseStep(120, 120, 0));
  // None of these keys may change the tool, place an object or spoil the screen.
  for (platform::Key k : {platform::Key{'a', 30}, kEnter, kTab, kUp,
                          platform::Key{0, 59}, platform::Key{0, 85}})
    host_.AddKey(k);
  Run();
  EXPECT_EQ(File(), "");
  EXPECT_EQ(program_->CurrentTool, "button");
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    ShowToolName(d, "BUTTON");
  }));
}

// A, Esc, F2 and B wait in the key buffer while the button is down. The prompt reads them in order
// after the release and then C, which gives ABC and leaves the tool as it was.
TEST_F(DesignerRun, KeysTypedWhileTheButtonIsHeldGoToThePrompt) {
  host_.AddKey(kF3);
  host_.Add(MouseStep(60, 300, 0));
  host_.Add(MouseStep(60, 300, 1));
  host_.Type("A");
  host_.AddKey(kEsc);  // not an end: the field ignores it
  host_.AddKey(kF2);   // not a tool change
  host_.Type("B");
  host_.Add(MouseStep(60, 300, 0));
  host_.Type("C");
  host_.AddKey(kEnter);
  Run();
  EXPECT_EQ(File(), ButtonRecord(60, 300, "ABC"));
  EXPECT_EQ(program_->CurrentTool, "button");
}

TEST_F(DesignerRun, ReselectingAToolRedrawsThePanel) {
  host_.AddKey(kF3);
  // A button at row 320 reaches at least row 341 and so covers part of the panel, which starts at
  // row 333. The second F3 has to draw the panel over it, so the tool name comes last in the
  // expected screen.
  host_.Add(MouseStep(40, 320, 0));
  host_.Add(MouseStep(40, 320, 1));
  host_.Add(MouseStep(40, 320, 0));
  host_.Type("over the panel");
  host_.AddKey(kEnter);
  host_.AddKey(kF3);
  host_.AddKey(kEsc);
  Run();
  EXPECT_TRUE(ShowsStartScreenWith([](platform::Display& d) {
    widgets::DrawButton(d, 40, 320, 0, "over the panel", 7);
    ShowToolName(d, "BUTTON");
  }));
}

// A caption beginning with a double quote is taken at once and written
// after one tab, which the reader drops.
TEST_F(DesignerRun, CaptionBeginningWithAQuoteIsWrittenAfterATab) {
  host_.AddKey(kF3);
  host_.Add(MouseStep(100, 50, 0));
  host_.Add(MouseStep(100, 50, 1));
  host_.Add(MouseStep(100, 50, 0));
  host_.Type("\"Go\" now");
  host_.AddKey(kEnter);
  Run();
  EXPECT_EQ(File(), ButtonRecord(100, 50, "\"Go\" now"));
  EXPECT_NE(File().find("\r\n\t\"Go\" now\r\n"), std::string::npos);
  script::MemorySource source(File());
  script::ItemReader reader(source);
  // The record's name has to be read first, because ReadButton takes up the record after it.
  EXPECT_EQ(reader.ReadString(), "BUTTON");
  EXPECT_EQ(script::ReadButton(reader).caption, "\"Go\" now");
}

TEST_F(DesignerRun, UnwritableCaptionIsRefusedAndAskedAgain) {
  host_.AddKey(kF2);
  host_.Add(MouseStep(100, 100, 0));
  host_.Add(MouseStep(100, 100, 1));
  host_.Add(MouseStep(400, 200, 0));
  // This caption has both a leading quote and a comma. Either alone is accepted: the test above
  // places one with quotes, and the second answer here has a comma and is written between quotes.
  host_.Type("\"quoted, long");
  host_.AddKey(kEnter);
  host_.Type("ok, fine");
  host_.AddKey(kEnter);
  // Shows that the hook really met the second prompt. Its conditions might otherwise never hold
  // and the comparison would be skipped unnoticed.
  bool second_prompt_checked = false;
  host_.on_turn = [&](Service s) {
    const platform::Display& d = machine_.display();
    // The first key read of the second prompt: eight keys and Enter left.
    if (s != Service::kKeyboard || d.active_page() != 1 ||
        host_.pending() != 9)
      return;
    // The second prompt: the message under a clean field.
    platform::Display expected = StartScreen();
    // The prompt page is a copy of the design page with text on it, so the expected page is built
    // the same way.
    expected.CopyPage(0, 1);
    expected.SetPages(1, 1);
    expected.Locate(21, 1);
    expected.Print(kCaptionRefused, true);
    expected.Locate(20, 1);
    expected.Print("Window Name: _", false);
    // CellY(19) is (19 - 1) * 14 = 252 and three rows of 14 end at 293, so this covers text rows
    // 19 to 21: the one above the field, the field and the message.
    EXPECT_TRUE(SameRegion(PageOf(d, 1), PageOf(expected, 1), 0, CellY(19),
                           640, 14 * 3));
    second_prompt_checked = true;
  };
  Run();
  EXPECT_TRUE(second_prompt_checked);
  EXPECT_EQ(File(), BoxRecord(100, 100, 400, 200, "ok, fine"));
  EXPECT_NE(File().find("\r\n\"ok, fine\"\r\n"), std::string::npos);
}

TEST_F(DesignerRun, ClosingTheWindowKeepsEveryPlacedRecord) {
  host_.AddKey(kF3);
  host_.Add(MouseStep(100, 50, 0));
  host_.Add(MouseStep(100, 50, 1));
  host_.Add(MouseStep(100, 50, 0));
  host_.Type("OK");
  host_.AddKey(kEnter);
  host_.Add(MouseStep(300, 50, 0));
  host_.Add(MouseStep(300, 50, 1));
  host_.Add(MouseStep(300, 50, 0));
  host_.Type("half typed");
  // The second caption has had no Enter when the window closes, so that button leaves no record,
  // while the finished first one stays.
  host_.Add(Step{Step::kClose});
  std::ostringstream err;
  EXPECT_EQ(RunWexavis(machine_, err, path_.string()), 0);
  EXPECT_EQ(File(), ButtonRecord(100, 50, "OK"));
}

TEST_F(DesignerRun, FileThatCannotBeOpenedEndsBeforeTheScreenChanges) {
  // A folder under the output name makes the open fail for every user, whereas file permissions
  // would not stop root.
  fs::create_directory(path_);
  std::ostringstream err;
  EXPECT_EQ(RunWexavis(machine_, err, path_.string()), 1);
  EXPECT_EQ(err.str(), "wexavis: cannot open " + path_.string() +
                           " for writing: it is a folder, not a regular file\n");
  // Mode 0 instead of 9 shows that start-up had not touched the screen.
  EXPECT_EQ(display().mode().number, 0);
}

TEST_F(DesignerRun, FullDiskEndsWithAReport) {
  // Stands in for the write call while it is in scope, so it has to be set up before the run. The
  // reported reason comes from errno, which is why it is set before the -1 is returned.
  files::IoOverride full({.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  }});
  host_.AddKey(kF3);
  host_.Add(MouseStep(100, 50, 0));
  host_.Add(MouseStep(100, 50, 1));
  host_.Add(MouseStep(100, 50, 0));
  host_.AddKey(kEnter);
  host_.AddKey(kEsc);
  std::ostringstream err;
  EXPECT_EQ(RunWexavis(machine_, err, path_.string()), 1);
  EXPECT_EQ(err.str(), "wexavis: cannot write a record to " + path_.string() +
                           ": No space left on device\n");
}

}  // namespace
}  // namespace designer
