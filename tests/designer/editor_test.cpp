// The editor in-process on a scripted host: what it refuses, what it
// writes and when, and what it shows that is never written.
#include "designer/editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "designer/objects.h"
#include "files/io.h"
#include "platform/colours.h"
#include "script/records.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_dir.h"
#include "tests/support/users.h"
#include "widgets/objects.h"

namespace designer {
namespace {

namespace fs = std::filesystem;
using namespace test_support;
using platform::Key;
namespace key_flags = platform::key_flags;

const Key kRight{0, 77}, kDel{0, 83}, kCtrlZ{26, 44}, kCtrlD{4, 32};

// Kept text around a window and a button (its designer record).
const std::string kDesign =
    "' a design\r\nBOX,7,20,40,300,200,Main,15,0,0,1\r\n\r\n" +
    ButtonRecord(100, 100, "OK") + "BEEP\r\n";

// A host that keeps the window titles it is given.
class TitledHost : public ScriptedHost {
 public:
  using ScriptedHost::ScriptedHost;
  void SetTitle(const std::string& title) override { titles.push_back(title); }
  std::vector<std::string> titles;
};

class EditorRun : public testing::Test {
 protected:
  void SetUp() override { path_ = (dir_ / "design.wex").string(); }

  int Run(const std::string& given) { return RunEditor(machine_, err_, given); }
  int Run() { return Run(path_); }
  std::string File() const { return ReadFile(path_); }

  TempDir dir_;
  std::string path_;
  platform::Machine machine_;
  TitledHost host_{machine_, ScriptedHost::AtEnd::kClose};
  std::ostringstream err_;
};

TEST_F(EditorRun, AFileThePlayerStopsAtIsRefusedAndLeftAlone) {
  const std::string broken = "' fine\r\nBUTTON\r\n 100 \r\n 50 \r\n";
  WriteFile(path_, broken);
  host_.AddKey(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err_.str(),
            "wexavis: " + path_ + ":2:1: error: Input past end of file: the "
            "file ends after 2 arguments of BUTTON\n"
            "wexavis: " + path_ + " is not opened: the player stops at this "
            "error (wexapro --check " + path_ + " tells what it finds); it is "
            "left as it is\n");
  EXPECT_EQ(File(), broken);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"design.wex"});
}

// The player's name rule: ".wex" added, found without regard to case; a
// file that is not there is made empty, and Esc leaves it so.
TEST_F(EditorRun, TheNameIsFoundAsThePlayerFindsItOrMade) {
  host_.AddKey(kEsc);
  EXPECT_EQ(Run((dir_ / "deck").string()), 0) << err_.str();
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"deck.wex"});
  EXPECT_EQ(ReadFile(dir_ / "deck.wex"), "");

  WriteFile(dir_ / "OTHER.WEX", kDesign);
  host_.Add({KeyStep(9, 15), {Step::kKey, kRight}, {Step::kKey, kEsc}});
  EXPECT_EQ(Run((dir_ / "other").string()), 0) << err_.str();
  EXPECT_EQ(Entries(dir_.path()),
            (std::set<std::string>{"deck.wex", "OTHER.WEX", "OTHER.WEX~"}));
  EXPECT_EQ(ReadFile(dir_ / "OTHER.WEX~"), kDesign);
}

// Selecting, a drag that ends where it began, a caption edit that keeps
// the caption, a click on the empty surface: no change, nothing written,
// not even the kept copy.
TEST_F(EditorRun, WithoutAChangeNothingIsWritten) {
  WriteFile(path_, kDesign);
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  host_.Add({KeyStep(9, 15), KeyStep(9, 15), MouseStep(120, 110, 0),
             MouseStep(120, 110, 1), MouseStep(150, 130, 1),
             MouseStep(120, 110, 1), MouseStep(120, 110, 0), KeyStep(13, 28),
             KeyStep(13, 28), MouseStep(600, 60, 1), MouseStep(600, 60, 0),
             KeyStep(27, 1)});
  EXPECT_EQ(Run(), 0) << err_.str();
  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"design.wex"});
}

// The first save keeps the file as opened as FILE~ (over an older copy);
// later saves leave that copy; undoing every change gives the bytes opened.
TEST_F(EditorRun, TheFirstSaveKeepsTheFileAndUndoingAllGivesItBack) {
  WriteFile(path_, kDesign);
  WriteFile(path_ + "~", "an older copy");
  // Five changes: a move, a copy, its deletion, the button pressed and
  // moved; then five undos.
  host_.Add({KeyStep(9, 15), {Step::kKey, kRight}, {Step::kKey, kCtrlD},
             {Step::kKey, kDel}, KeyStep(9, 15), KeyStep(9, 15), KeyStep('p'),
             {Step::kKey, Key{0, 77, key_flags::kLeftShift}}});
  std::vector<std::string> states;
  host_.on_turn = [&](platform::Service) {
    if (states.empty() || states.back() != File()) states.push_back(File());
  };
  for (int i = 0; i < 5; ++i) host_.AddKey(kCtrlZ);
  host_.AddKey(kEsc);
  EXPECT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(File(), kDesign);
  EXPECT_EQ(ReadFile(path_ + "~"), kDesign);
  // Every change was on the disk, and every undo.
  ASSERT_EQ(states.size(), 11u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(states[10 - i], states[i]) << i;
  EXPECT_EQ(Entries(dir_.path()),
            (std::set<std::string>{"design.wex", "design.wex~"}));
}

TEST_F(EditorRun, ShiftMovesByEightAndCtrlShiftZRedoes) {
  WriteFile(path_, kDesign);
  host_.Add({KeyStep(9, 15), {Step::kKey, Key{0, 77, key_flags::kRightShift}},
             {Step::kKey, kCtrlZ},
             {Step::kKey, Key{26, 44, key_flags::kCtrl | key_flags::kLeftShift}},
             {Step::kKey, kEsc}});
  EXPECT_EQ(Run(), 0) << err_.str();
  EXPECT_EQ(File(), "' a design\r\n" + BoxRecord(28, 40, 308, 200, "Main") +
                        "\r\n" + ButtonRecord(100, 100, "OK") + "BEEP\r\n");
}

// A file another program changed after it was opened is not overwritten.
TEST_F(EditorRun, AFileChangedMeanwhileIsLeftAsItIs) {
  WriteFile(path_, kDesign);
  bool changed = false;
  host_.on_turn = [&](platform::Service) {
    if (!changed && host_.pending() == 2) {
      WriteFile(path_, "another program's version\r\n");
      changed = true;
    }
  };
  host_.Add({KeyStep(9, 15), {Step::kKey, kRight}, {Step::kKey, kEsc}});
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err_.str(), "wexavis: " + path_ + " was changed by another "
                        "program since the designer opened it (it changed "
                        "while it was being read): it is left as it is; the "
                        "last change is not saved\n");
  EXPECT_EQ(File(), "another program's version\r\n");
}

// A save that fails (here the rename) leaves the file as it was before the
// change and nothing beside it; the program ends with status 1.
TEST_F(EditorRun, AFailedSaveLeavesThePreviousFile) {
  WriteFile(path_, kDesign);
  host_.Add({KeyStep(9, 15), {Step::kKey, kRight}, {Step::kKey, kRight},
             {Step::kKey, kEsc}});
  int saves = 0;
  files::IoOverride io({.renameat = [&](int from_dir, const char* from,
                                        int to_dir, const char* to) {
    if (std::string(to) == "design.wex" && ++saves == 2) {
      errno = EIO;
      return -1;
    }
    return ::renameat(from_dir, from, to_dir, to);
  }});
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err_.str(), "wexavis: cannot save " + path_ +
                            ": cannot put the new file in its place: " +
                            std::strerror(EIO) + "; the last change is not saved\n");
  EXPECT_EQ(File(), "' a design\r\n" + BoxRecord(21, 40, 301, 200, "Main") +
                        "\r\n" + ButtonRecord(100, 100, "OK") + "BEEP\r\n");
  EXPECT_EQ(Entries(dir_.path()),
            (std::set<std::string>{"design.wex", "design.wex~"}));
}

// A file the designer could not save is refused before anything is shown:
// one its user may not write, one with another hard link.
TEST_F(EditorRun, AFileThatCannotBeSavedIsRefusedAtOnce) {
  WriteFile(path_, kDesign);
  ASSERT_EQ(::link(path_.c_str(), (dir_ / "link.wex").c_str()), 0);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err_.str(), "wexavis: cannot edit " + path_ +
                            ": it has 1 other hard link: a new file in its "
                            "place would part it from them (they would keep "
                            "the old contents)\n");
  ASSERT_EQ(::unlink((dir_ / "link.wex").c_str()), 0);

  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  auto refused = [&] {
    try {
      EditFile file(path_);
    } catch (const FileError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  std::string error;
  if (IsRoot()) {
    // Root writes any file: the user it is given to cannot.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(path_.c_str(), kOtherUid, kOtherGid), 0);
    error = AsOtherUser(refused);
  } else {
    error = refused();
  }
  EXPECT_EQ(error, "cannot edit " + path_ + ": it cannot be written (Permission denied)");
  EXPECT_EQ(File(), kDesign);
}

// While a window is resized, the frames show the button after it in the
// file over it, as the design has it.
TEST_F(EditorRun, ADraggedWindowStaysUnderTheObjectsAfterIt) {
  WriteFile(path_, kDesign);
  host_.Add({KeyStep(9, 15), MouseStep(300, 200, 0), MouseStep(300, 200, 1),
             MouseStep(330, 240, 1), MouseStep(330, 240, 1),
             MouseStep(330, 240, 0), KeyStep(27, 1)});
  std::optional<platform::Display> frame;
  host_.on_turn = [&](platform::Service) {
    const platform::Display& d = machine_.display();
    if (d.visible_page() == 1 && d.active_page() == 1) frame = d;
  };
  EXPECT_EQ(Run(), 0) << err_.str();
  ASSERT_TRUE(frame);
  // The button alone, drawn over black and over white: where they agree
  // it sets the pixel.
  platform::Display black, white;
  for (platform::Display* d : {&black, &white}) {
    d->SetMode(9);
    if (d == &white) d->FilledBox(0, 0, 639, 349, platform::colours::kWhite);
    widgets::Draw(*d, PlacedButton(100, 100, "OK"));
  }
  int drawn = 0;
  for (int y = 100; y <= 123; ++y)
    for (int x = 100; x <= 168; ++x)
      if (black.PixelAt(0, x, y) == white.PixelAt(0, x, y)) {
        ++drawn;
        EXPECT_EQ(frame->PixelAt(1, x, y), black.PixelAt(0, x, y)) << x << "," << y;
      }
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(File(), "' a design\r\n" + BoxRecord(20, 40, 330, 240, "Main") +
                        "\r\n" + ButtonRecord(100, 100, "OK") + "BEEP\r\n");
}

// The selection's handles are drawn on the design page, and the title
// names the file, the tool, the selection, snap and the pointer.
TEST_F(EditorRun, TheSelectionIsShownAndNamed) {
  WriteFile(path_, kDesign);
  host_.Add({MouseStep(250, 150, 0), KeyStep(9, 15), KeyStep('g'),
             {Step::kKey, kEsc}});
  EXPECT_EQ(Run(), 0) << err_.str();
  const platform::Display& d = machine_.display();
  namespace colours = platform::colours;
  for (auto [x, y] : {std::pair{20, 40}, {300, 40}, {20, 200}, {300, 200}}) {
    EXPECT_EQ(d.PixelAt(0, x, y), colours::kWhite) << x << "," << y;
    EXPECT_EQ(d.PixelAt(0, x - 2, y - 2), colours::kBlack) << x << "," << y;
  }
  ASSERT_FALSE(host_.titles.empty());
  const std::string& title = host_.titles.back();
  EXPECT_EQ(title.substr(0, title.find(" - F2")),
            "Visual WexaBASIC (wexavis) - " + path_ +
                " - select tool - window at 20, 40, 281 x 161, \"Main\" - snap on");
  EXPECT_NE(title.find("F fill, C caption colour"), std::string::npos);
  EXPECT_EQ(title.substr(title.rfind(" - ")), " - pointer 250, 150");
  EXPECT_EQ(File(), kDesign);
}

}  // namespace
}  // namespace designer
