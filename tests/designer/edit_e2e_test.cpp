// The editor end to end: the built wexavis --edit, headless, on events
// files; each run's file is compared with what the model says the
// operations make of it, and the built wexapro's picture of that file with
// the model's.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/designer/edit_model.h"
#include "app/png_file.h"
#include "tests/support/bytes.h"
#include "tests/support/pixels.h"
#include "tests/support/run.h"
#include "tests/support/temp_dir.h"

namespace designer {
namespace {

using test::Model;
using test::ModelButton;
using test::ModelWindow;
using test_support::Result;

// A design with text the editor must keep: a comment, a blank line, a text
// command, objects written three ways (the designer's records, one line
// with commas, numbers without blanks after blanks), bytes after Ctrl-Z.
//   0: window (20, 40) - (300, 200)
//   1: button at (100, 100), 69 x 24, over the window
//   2: button at (400, 250), pressed and outlined, 109 x 24
Model Fixture() {
  Model m;
  // The text given to Object is what the file holds for that object, so it must spell the same
  // values as the model object beside it: 7, 20, 40, 300, 200 and Main in the BOX record are the
  // arguments of ModelWindow.
  m.Text("' kept as it is\r\n")
      .Object(ModelWindow(7, 20, 40, 300, 200, "Main"),
              "BOX\r\n 7 \r\n 20 \r\n 40 \r\n 300 \r\n 200 \r\nMain\r\n 15 \r\n"
              " 0 \r\n 0 \r\n 1 \r\n")
      .Text("\r\n")
      .Object(ModelButton(100, 100, "OK"), "BUTTON, 100, 100, 0, OK, 7\r\n")
      .Text("BEEP\r\n")
      .Object(ModelButton(400, 250, "Pressed", 1, 1),
              "  BUTTON\r\n400\r\n250\r\n1\r\nPressed\r\n1\r\n")
      .Text("' the end\r\n")
      .Trailer("\x1a after Ctrl-Z: never read\r\n");
  return m;
}

// One session told twice, as input events and as calls on the model. Both must make the same edits
// in the same order, because the calls name objects by their index at that moment, which deleting
// or reordering changes.
struct Case {
  const char* what;
  const char* events;  // before the Esc that ends the run
  void (*model)(Model&);
};

// A drag counts from the press to the last move before the release: (120, 110) by way of (130,
// 115) to (150, 130) is one Move of (30, 20). In the undo case, two Rights, two undos and a redo
// leave object 0 one pixel right; the deletion is then undone, and that one Right is undone and
// redone, so a single Move(0, 1, 0) remains.
const Case kCases[] = {
    {"a click selects the topmost object; a drag moves it",
     "move 120 110\npress\nmove 130 115\nmove 150 130\nrelease\n",
     [](Model& m) { m.Move(1, 30, 20); }},
    {"a click on the window, under the button's place, selects the window",
     "move 250 150\npress\nmove 240 160\nrelease\n",
     [](Model& m) { m.Move(0, -10, 10); }},
    {"Tab selects in file order; arrows nudge by 1, Shift+arrows by 8",
     "key tab\nkey right\nkey right\nkey shift+down\nkey tab\nkey up\n",
     [](Model& m) {
       // Two Rights and one Shift+Down add up to (2, 8) in one call.
       m.Move(0, 2, 8);
       m.Move(1, 0, -1);
     }},
    {"Shift+Tab from no selection selects the last; N and Shift+N as Tab",
     "key shift+tab\nkey shift+left\nkey shift+tab\nkey left\nkey n\nkey n\n"
     "key shift+n\nkey down\n",
     [](Model& m) {
       m.Move(2, -8, 0);
       m.Move(1, -1, 0);
       m.Move(2, 0, 1);  // N to 2, N round to 0, Shift+N back to 2
     }},
    {"a click on the empty surface clears the selection",
     "key tab\nmove 600 60\npress\nrelease\nkey right\n", [](Model&) {}},
    {"resize from each corner",
     "key tab\n"
     "move 20 40\npress\nmove 30 45\nrelease\n"
     "move 300 45\npress\nmove 310 50\nrelease\n"
     "move 30 200\npress\nmove 25 190\nrelease\n"
     "move 310 190\npress\nmove 330 230\nrelease\n",
     [](Model& m) {
       // Corners are 0 top left, 1 top right, 2 bottom left, 3 bottom right. Each press must hit
       // the corner where the earlier drags left it: (20, 40)-(300, 200) becomes (30, 45)-(300,
       // 200), (30, 50)-(310, 200), (25, 50)-(310, 190) and at last (25, 50)-(330, 230).
       m.Resize(0, 0, 10, 5);
       m.Resize(0, 1, 10, 5);
       m.Resize(0, 2, -5, -10);
       m.Resize(0, 3, 20, 40);
     }},
    {"resize past the opposite corner",
     "key tab\nmove 300 200\npress\nmove 200 100\nmove 10 30\nrelease\n"
     "move 20 40\npress\nmove 400 300\nrelease\n",
     [](Model& m) {
       // The bottom right corner is dragged to (10, 30), beyond the top left one at (20, 40). The
       // second drag takes the top left corner from (20, 40) to (400, 300), which is the (380,
       // 260) of the next call.
       m.Resize(0, 3, -290, -170);
       m.Resize(0, 0, 380, 260);
     }},
    {"Delete and Backspace delete",
     "key tab\nkey tab\nkey del\nkey tab\nkey backspace\n",
     [](Model& m) {
       // After the first deletion Tab starts again at object 0, so Backspace removes the window
       // and only the pressed button is left.
       m.Delete(1);
       m.Delete(0);
     }},
    {"Ctrl+D duplicates 8 pixels off, the copy selected",
     "key tab\nkey tab\nkey ctrl+d\nkey ctrl+d\nkey right\n",
     [](Model& m) {
       // A copy goes to the end of the list: with objects 0 to 2 the first copy is 3. Being
       // selected, it is what the second Ctrl+D copies, which gives 4.
       m.Duplicate(1, 8);
       m.Duplicate(3, 8);
       m.Move(4, 1, 0);
     }},
    {"Page Up and Page Down move an object later and earlier",
     "key tab\nkey pgup\nkey pgup\nkey pgup\nkey shift+tab\nkey pgdn\n",
     [](Model& m) {
       m.Later(0);    // the window, after the OK button
       m.Later(1);    // and after the other: the last (one more does nothing)
       m.Earlier(1);  // Shift+Tab: the pressed button, before the OK one
     }},
    {"Enter edits the caption, starting from it",
     "key tab\nkey tab\nkey enter\nkey backspace\nkey backspace\ntype Go, now\n"
     "key enter\n",
     [](Model& m) { m.Caption(1, "Go, now"); }},
    {"undob cancels a caption edit; Enter at once keeps the caption",
     "key tab\nkey enter\nkey backspace\nkey backspace\nkey backspace\n"
     "key backspace\ntype undob\nkey enter\nkey enter\nkey enter\nkey right\n",
     [](Model& m) { m.Move(0, 1, 0); }},
    {"a button's pressed and outline keys",
     "key tab\nkey tab\ntype p\ntype o\nkey tab\ntype pO\n",
     [](Model& m) {
       // Object 1 starts neither pressed nor outlined and object 2 starts as both, so the keys are
       // tried from either state. The capital O typed for object 2 counts as o.
       m.Property(1, 'p');
       m.Property(1, 'o');
       m.Property(2, 'p');
       m.Property(2, 'o');
     }},
    {"a window's fill, caption colour, shadow and style keys",
     "key tab\ntype fffFcsstT\nkey shift+c\n",
     [](Model& m) {
       // Here capitals go to the model as typed, unlike O for a button.
       for (char k : std::string("fffFcsstTC")) m.Property(0, k);
     }},
    {"snap on: moving and resizing go to the grid; off again: exact",
     "key g\nkey tab\nkey tab\nmove 110 110\npress\nmove 123 117\nrelease\n"
     "key g\nmove 120 120\npress\nmove 123 121\nrelease\n",
     [](Model& m) {
       // The offsets are the raw pointer distances, (110, 110) to (123, 117) being (13, 7); the
       // last argument asks the model to apply the grid.
       m.Move(1, 13, 7, true);
       m.Move(1, 3, 1);
     }},
    {"snap applies to resizing",
     "key g\nkey tab\nmove 300 200\npress\nmove 314 226\nrelease\n",
     [](Model& m) { m.Resize(0, 3, 14, 26, true); }},
    {"F2 and F3 place new objects, on the grid with snap",
     "key g\nkey f3\nmove 101 58\npress\nrelease\ntype New\nkey enter\n"
     "key f2\nmove 201 101\npress\nmove 250 150\nmove 309 188\nrelease\n"
     "type Win\nkey enter\nkey f4\nkey right\n",
     [](Model& m) {
       // The grid turns the click at (101, 58) into (103, 60), and the drag from (201, 101) to
       // (309, 188) into (203, 100)-(313, 190). The new objects get indices 3 and 4. Snap is still
       // on at the final Right, yet the arrow moves by exactly 1.
       m.Place(ModelButton(103, 60, "New"));
       m.Place(ModelWindow(7, 203, 100, 313, 190, "Win"));
       m.Move(4, 1, 0);
     }},
    {"undo and redo: Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z",
     "key tab\nkey right\nkey right\nkey ctrl+z\nkey ctrl+z\nkey ctrl+y\n"
     "key tab\nkey del\nkey ctrl+z\nkey ctrl+z\nkey ctrl+shift+z\n",
     [](Model& m) { m.Move(0, 1, 0); }},
};

// GoogleTest finds this by argument-dependent lookup and prints the description in place of the
// raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class EditRun : public testing::TestWithParam<Case> {
 protected:
  // The Esc line is appended directly, so the events of a case must end with a line end.
  Result Edit(const std::string& events) {
    dir_.Write("design.wex", Fixture().Bytes());
    dir_.Write("edit.events", events + "key esc\n");
    return test_support::Exec({WEXAVIS_PATH, "--headless", "--edit", "design.wex",
                               "--events", "edit.events"},
                              dir_.path());
  }
  // GoogleTest builds a new fixture object for each case, so no case sees another's files, while
  // the editor and the player of one case share this folder.
  test_support::TempDir dir_;
};

TEST_P(EditRun, FileAndPictureAreTheModels) {
  const Case& c = GetParam();
  const Result edited = Edit(c.events);
  ASSERT_EQ(edited.status, 0) << test_support::Describe(edited);
  EXPECT_EQ(edited.err, "");
  Model model = Fixture();
  c.model(model);
  EXPECT_EQ(test_support::Visible(dir_.Read("design.wex")),
            test_support::Visible(model.Bytes()));

  // The player reads the file the editor just wrote, so this also shows that the result can be
  // played.
  const Result played = test_support::Exec(
      {WEXAPRO_PATH, "--headless", "--screenshot", "play.png", "design.wex"},
      dir_.path());
  ASSERT_EQ(played.status, 0) << test_support::Describe(played);
  const platform::Image shot =
      app::ReadPng((dir_ / "play.png").string());
  const platform::Display expected = model.Picture();
  EXPECT_TRUE(test_support::SameRegion(test_support::ImageOf(shot),
                                       test_support::PageOf(expected, 0), 0, 0,
                                       640, 350));
}

INSTANTIATE_TEST_SUITE_P(Operations, EditRun, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           // Test names may hold only letters, digits and underscores, which rules
                           // out the descriptions; the index keeps the names unique.
                           return "case" + std::to_string(param.index);
                         });

}  // namespace
}  // namespace designer

namespace designer {
namespace {

// --edit [FILE]: the file after it, after =, or after the other options;
// temp.wex when none is given. Given twice, with --output or with two
// files: a bad command line, and no file is made.
TEST(EditCommandLine, TheFileToEditAndBadCommandLines) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* made;  // the file edited, made empty; or the usage error
  } cases[] = {
      {{"--edit", "deck.wex"}, 0, "deck.wex"},
      {{"--edit=deck"}, 0, "deck.wex"},
      {{"--edit", "--no-mouse", "deck"}, 0, "deck.wex"},
      {{"--no-mouse", "--edit"}, 0, "temp.wex"},
      {{"--edit", "--edit"}, 2, "option '--edit' given twice"},
      {{"--edit="}, 2, "option '--edit=' needs a file name"},
      {{"--edit", "a.wex", "b.wex"}, 2,
       "unexpected argument 'b.wex' (--edit takes one file)"},
      {{"--edit", "a.wex", "--output", "b.wex"}, 2,
       "options '--edit' and '--output' cannot be given together (--edit FILE "
       "edits FILE)"},
  };
  for (const auto& c : cases) {
    test_support::TempDir dir;
    // Esc is the only event, so a file found afterwards was made without any edit.
    dir.Write("esc.events", "key esc\n");
    std::vector<std::string> argv{WEXAVIS_PATH, "--headless", "--events",
                                  "esc.events"};
    // The case's arguments go last, so that in the temp.wex case --edit ends the command line with
    // no name after it.
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const test_support::Result r = test_support::Exec(argv, dir.path());
    const std::string what = c.args.front() + " " + c.args.back();
    EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << what;
      // Comparing the whole folder also catches stray files, such as a kept copy, which a newly
      // made design must not have.
      EXPECT_EQ(test_support::Entries(dir.path()),
                (std::set<std::string>{c.made, "esc.events", "out.txt", "err.txt"}))
          << what;
    } else {
      EXPECT_EQ(r.err, std::string("wexavis: ") + c.made +
                           "\nTry 'wexavis --help' for more information.\n")
          << what;
      EXPECT_EQ(test_support::Entries(dir.path()),
                (std::set<std::string>{"esc.events", "out.txt", "err.txt"}))
          << what;
    }
  }
}

}  // namespace
}  // namespace designer
