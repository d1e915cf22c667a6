// The opened file: every byte kept, objects read as the player reads them,
// each edit undone to the exact bytes before it, and every script of the
// project opened, changed and changed back to its own bytes.
#include "designer/design.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designer/edit_file.h"
#include "interpreter/check.h"
#include "script/item_reader.h"
#include "tests/support/bytes.h"
#include "tests/support/pixels.h"
#include "tests/support/temp_dir.h"

namespace designer {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::vector<Object> ObjectsOf(const Design& d) {
  std::vector<Object> objects;
  for (const Entry& e : d.entries()) objects.push_back(e.object);
  return objects;
}

// The errors the player would stop at.
int64_t Errors(const std::string& bytes) {
  script::MemorySource source(bytes);
  return interpreter::CheckScript(source, false, 1).errors;
}

const script::Button kNew{300, 200, 0, "New", 7};

// Files whose bytes must come out as they went in, and how many objects
// the player draws from each.
struct Kept {
  const char* what;
  std::string bytes;
  size_t objects;
};

const Kept kKept[] = {
    {"empty", "", 0},
    {"the designer's records",
     "BUTTON\r\n 100 \r\n 50 \r\n 0 \r\nOK\r\n 7 \r\n", 1},
    {"one line, commas, quotes",
     "BOX,7,1,2,300,200,\"a, b\",15,0,0,1\r\nBUTTON 1\r\n", 1},
    {"objects in a text's argument are text",
     "CENTER\r\n3\r\nBOX\r\nBUTTON\r\n1\r\n2\r\n0\r\nx\r\n7\r\n", 1},
    {"COLOR after SCREEN 13 takes one argument",
     "SCREEN\r\n13\r\nCOLOR\r\n2\r\nBUTTON\r\n1\r\n2\r\n0\r\nx\r\n7\r\n", 1},
    {"no line end at the end", "' note\r\nBUTTON,1,2,0,x,7", 1},
    // An LF alone ends no item: BEEP and BUTTON are one item, a BEEP.
    {"LFs alone and NULs", "BEEP\nBUTTON\r\n1\r\n2\r\n0\r\nx\r\n7\r\n\0\0"s, 0},
    {"blanks, tabs, empty items",
     "   \r\n\t' tab\r\n,,BUTTON  ,  1  ,2,0, x ,7   \r\n  ", 1},
    {"bytes after Ctrl-Z",
     "BUTTON\r\n1\r\n2\r\n0\r\nx\r\n7\x1a BUTTON\r\n9\r\n9\r\n0\r\ny\r\n7\r\n", 1},
    {"a quoted caption over lines",
     "BOX\r\n7\r\n1\r\n2\r\n3\r\n4\r\n\"two\r\nlines\"\r\n15\r\n0\r\n0\r\n1\r\n", 1},
    {"UTF-8 with its mark", "\xEF\xBB\xBF" "BUTTON,1,2,0,Caf\xC3\xA9,7\r\n", 1},
};

TEST(Design, KeepsEveryByteAndReadsTheObjectsThePlayerDraws) {
  for (const Kept& k : kKept) {
    ASSERT_EQ(Errors(k.bytes), 0) << k.what;
    const Design d(k.bytes);
    EXPECT_EQ(d.size(), k.objects) << k.what;
    EXPECT_EQ(test_support::Visible(d.Bytes()), test_support::Visible(k.bytes))
        << k.what;
  }
  // Captions as the player reads them: a UTF-8 script's in code page 437.
  EXPECT_EQ(std::get<script::Button>(Design(kKept[10].bytes).object(0)).caption,
            "Caf\x82");
  EXPECT_EQ(std::get<script::Window>(Design(kKept[9].bytes).object(0)).caption,
            "two\r\nlines");
}

// An object placed after a script that ends inside an item (no line end,
// an LF alone, an open quote) is an object of its own, and the script's
// own items read as before.
TEST(Design, AnObjectAfterAnOpenEndIsReadAsItsOwn) {
  const std::string ends[] = {
      "BEEP",
      "' a comment",
      "BEEP\n",
      "CENTER\r\n3\r\n\"open quote",
      "CENTER\r\n3\r\nplain\n\0"s,
      "BUTTON,1,2,0,x,7",
      "BUTTON,1,2,0,x,7\n",
      "SLEEP\r\n0.5",
      "BUTTON,1,2,0,x,7\x1a tail",
      "BUTTON,1,2,0,x,7 \x1a",
      "\xEF\xBB\xBF" "BEEP",
  };
  for (const std::string& end : ends) {
    ASSERT_EQ(Errors(end), 0) << end;
    Design d(end);
    const std::vector<Object> before = ObjectsOf(d);
    d.Apply(d.Insert(kNew));
    const std::string bytes = d.Bytes();
    EXPECT_EQ(Errors(bytes), 0) << end;
    std::vector<Object> want = before;
    want.push_back(kNew);
    EXPECT_EQ(ObjectsOf(Design(bytes)), want) << test_support::Visible(bytes);
    // The first object moved after the new one: read in its new place.
    if (!before.empty()) {
      d.Apply(*d.Later(0));
      EXPECT_EQ(ObjectsOf(Design(d.Bytes())),
                (std::vector<Object>{kNew, before[0]}))
          << test_support::Visible(d.Bytes());
    }
  }
}

// A UTF-8 script plays "→" as code 26, which ends the script there; an
// object changed in it is written as UTF-8.
TEST(Design, Utf8ScriptsAreReadAndWrittenAsThePlayerReadsThem) {
  const std::string bytes = "\xEF\xBB\xBF" "BUTTON,1,2,0,\xC3\xA9t\xC3\xA9,7\r\n"
                            "\xE2\x86\x92 BUTTON,9,9,0,never,7\r\n";
  Design d(bytes);
  ASSERT_EQ(d.size(), 1u);
  auto button = std::get<script::Button>(d.object(0));
  button.x = 5;
  d.Apply(d.Set(0, button));
  EXPECT_EQ(d.Bytes(), "\xEF\xBB\xBF" "BUTTON\r\n 5 \r\n 2 \r\n 0 \r\n\xC3\xA9t\xC3\xA9\r\n"
                       " 7 \r\n\xE2\x86\x92 BUTTON,9,9,0,never,7\r\n");
  EXPECT_EQ(ObjectsOf(Design(d.Bytes())), (std::vector<Object>{button}));
}

// A random edit of `d`, with the captions a prompt can give.
Edit RandomEdit(const Design& d, std::mt19937& random) {
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const char* captions[] = {"", "OK", "a, b", " edges ", "\"quoted", "x\"y"};
  if (d.size() == 0 || pick(6) == 0) {
    if (pick(2))
      return d.Insert(script::Button{int16_t(pick(600)), int16_t(pick(320)),
                                     int16_t(pick(2)), captions[pick(6)], 7});
    return d.Insert(script::Window{7, int16_t(pick(600)), int16_t(pick(320)),
                                   int16_t(pick(600)), int16_t(pick(320)),
                                   captions[pick(6)], 15, 0, 0, int16_t(pick(3))});
  }
  const size_t i = size_t(pick(int(d.size())));
  switch (pick(5)) {
    case 0:
      return d.Remove(i);
    case 1:
      if (auto e = d.Later(i)) return *e;
      [[fallthrough]];
    case 2:
      if (auto e = d.Earlier(i)) return *e;
      [[fallthrough]];
    default: {
      Object o = d.object(i);
      std::visit(
          [&](auto& v) {
            if (pick(3) == 0) v.caption = captions[pick(6)];
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, script::Button>) {
              v.x = int16_t(v.x + pick(21) - 10);
              v.pressed = int16_t(pick(2));
            } else {
              v.x2 = int16_t(v.x2 + pick(21) - 10);
              v.style = int16_t(pick(3));
            }
          },
          o);
      return d.Set(i, o);
    }
  }
}

const char kMixed[] =
    "' kept\r\nBOX\r\n 7 \r\n 20 \r\n 40 \r\n 300 \r\n 200 \r\nMain\r\n 15 \r\n"
    " 0 \r\n 0 \r\n 1 \r\n\r\nBUTTON, 100, 100, 0, OK, 7\r\nBEEP\r\n"
    "  BUTTON\r\n400\r\n250\r\n1\r\nPressed\r\n1\r\nCENTER\r\n2\r\nlast";

TEST(Design, EveryEditUndoneGivesTheBytesBeforeIt) {
  std::mt19937 random(18);
  Design d(kMixed);
  History history;
  std::vector<std::string> states{d.Bytes()};
  std::vector<std::vector<Object>> objects{ObjectsOf(d)};
  for (int n = 0; n < 200; ++n) {
    const Edit edit = RandomEdit(d, random);
    d.Apply(edit);
    history.Done(edit);
    states.push_back(d.Bytes());
    objects.push_back(ObjectsOf(d));
    // What is written reads back as what is shown, and plays to its end.
    ASSERT_EQ(ObjectsOf(Design(states.back())), objects.back()) << n;
    ASSERT_EQ(Errors(states.back()), 0) << n;
  }
  for (size_t n = states.size() - 1; n > 0; --n) {
    d.Apply(*history.Undo());
    ASSERT_EQ(d.Bytes(), states[n - 1]) << "undoing edit " << n;
    ASSERT_EQ(ObjectsOf(d), objects[n - 1]);
  }
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(d.Bytes(), kMixed);
  for (size_t n = 1; n < states.size(); ++n) {
    d.Apply(*history.Redo());
    ASSERT_EQ(d.Bytes(), states[n]) << "redoing edit " << n;
  }
  EXPECT_FALSE(history.Redo());
}

TEST(Design, AnEditAfterUndoDropsWhatWasUndone) {
  Design d(kMixed);
  History history;
  const Edit remove = d.Remove(0);
  d.Apply(remove);
  history.Done(remove);
  d.Apply(*history.Undo());
  const Edit later = *d.Later(0);
  d.Apply(later);
  history.Done(later);
  EXPECT_EQ(history.undone(), 0u);
  EXPECT_FALSE(history.Redo());
  d.Apply(*history.Undo());
  EXPECT_EQ(d.Bytes(), kMixed);
}

// Every script of the project, opened and saved with each object moved
// and moved back, and with an object placed and deleted: its own bytes
// again, and a file the player stops at is one the editor refuses.
TEST(Design, EveryScriptOfTheProjectComesBackByteForByte) {
  int opened = 0, refused = 0;
  for (const char* folder : {SOURCE_DIR "/examples", SOURCE_DIR "/docs/scripts",
                             SOURCE_DIR "/fuzz/corpus/check",
                             SOURCE_DIR "/fuzz/corpus/item_reader",
                             SOURCE_DIR "/fuzz/corpus/wexapro"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string original = test_support::ReadFile(entry.path());
      if (Errors(original) > 0) {
        ++refused;
        continue;
      }
      ++opened;
      test_support::TempDir dir;
      dir.Write("s.wex", original);
      EditFile file((dir / "s.wex").string());
      Design d(file.opened());
      for (size_t i = 0; i < d.size(); ++i) {
        const Object was = d.object(i);
        Object moved = was;
        if (auto* w = std::get_if<script::Window>(&moved)) {
          w->x1 = int16_t(w->x1 + 1);
          w->x2 = int16_t(w->x2 + 1);
        } else {
          auto& b = std::get<script::Button>(moved);
          b.x = int16_t(b.x + 1);
        }
        d.Apply(d.Set(i, moved));
        file.Save(d.Bytes());
        d.Apply(d.Set(i, was));
        file.Save(d.Bytes());
      }
      d.Apply(d.Insert(kNew));
      file.Save(d.Bytes());
      d.Apply(d.Remove(d.size() - 1));
      file.Save(d.Bytes());
      EXPECT_EQ(test_support::Visible(dir.Read("s.wex")),
                test_support::Visible(original))
          << entry.path();
      EXPECT_EQ(dir.Read("s.wex~"), original) << entry.path();
    }
  }
  EXPECT_GT(opened, 20);
  EXPECT_GT(refused, 5);
}

}  // namespace
}  // namespace designer
