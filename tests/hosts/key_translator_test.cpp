// SDL key and text events through the translator, without a window: each
// case a sequence of events and the BIOS codes it must give.
#include "platform/hosts/key_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/print.h"

namespace platform::hosts {
namespace {

// One step of a case. A press uses code, sym and mod, a text event uses only text, and a flush
// uses nothing but its kind. Down and Text fill the fields by position, so their order matters.
struct Input {
  enum Kind { kDown, kText, kFlush } kind = kDown;
  SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode sym = 0;
  Uint16 mod = KMOD_NONE;
  const char* text = "";
  bool repeat = false;
};

// Code is the key's place on the board and sym what the layout puts there; they are separate so
// that a case can make them disagree, as with the Y key giving 'z'.
Input Down(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return {Input::kDown, code, sym, mod};
}
// Keeps the pointer, not a copy, so the text has to outlive the case; string literals do.
Input Text(const char* text) { return {Input::kText, {}, 0, 0, text}; }
// Ends a batch of events, the moment when a press still waiting for its text must be settled
// without it.
const Input kFlush{Input::kFlush};

// Compared as text so that a failure prints readable keys; no keys at all gives an empty string.
std::string Show(const std::vector<Key>& keys) {
  std::string out;
  for (Key k : keys)
    out += test_support::KeyText(k) + " ";
  return out;
}

struct Case {
  const char* what;
  std::vector<Input> inputs;
  std::vector<Key> keys;
};

// Expected keys are pairs of ASCII and scan code. A plain press supplies the scan and the text
// after it the character: Shift+1 gives 2, "!" gives 33, together {'!', 2}. With Ctrl the press is
// enough: 'z' is letter 26, with the scan 44 of the US Z key. Right Alt stays undecided until text
// comes: "@" on the Q key is AltGr and takes the scan of the US key for '@', while "x" on the X
// key means Alt+X, {0, 45}.
TEST(KeyTranslator, EventsGiveBiosCodes) {
  const Case cases[] = {
      {"a letter comes as its text",
       {Down(SDL_SCANCODE_A, 'a'), Text("a")},
       {{'a', 30}}},
      {"shifted text keeps its key's scan",
       {Down(SDL_SCANCODE_1, '1', KMOD_LSHIFT), Text("!")},
       {{'!', 2}}},
      {"Ctrl+letter, its text dropped",
       {Down(SDL_SCANCODE_A, 'a', KMOD_LCTRL), Text("a")},
       {{1, 30}}},
      {"left Alt+letter",
       {Down(SDL_SCANCODE_X, 'x', KMOD_LALT), Text("x")},
       {{0, 45}}},
      {"letters follow the layout",
       {Down(SDL_SCANCODE_Y, 'z', KMOD_LCTRL)},
       {{26, 44}}},
      {"AltGr text is what was meant",
       {Down(SDL_SCANCODE_Q, 'q', KMOD_RALT), Text("@")},
       {{'@', 3}}},
      {"right Alt with the key's own text is Alt",
       {Down(SDL_SCANCODE_X, 'x', KMOD_RALT), Text("x")},
       {{0, 45}}},
      {"right Alt without text is Alt at the batch's end",
       {Down(SDL_SCANCODE_X, 'x', KMOD_RALT), kFlush},
       {{0, 45}}},
      {"right Alt then another key: Alt first",
       {Down(SDL_SCANCODE_X, 'x', KMOD_RALT), Down(SDL_SCANCODE_F2, 0)},
       {{0, 45}, {0, 60}}},
      {"function keys with Shift",
       {Down(SDL_SCANCODE_F2, 0, KMOD_RSHIFT)},
       {{0, 85}}},
      {"Enter, and no text after it",
       {Down(SDL_SCANCODE_RETURN, 13), Text("\r")},
       {{13, 28}}},
      {"keypad digit with Num Lock",
       {Down(SDL_SCANCODE_KP_7, 0, KMOD_NUM)},
       {{'7', 71}}},
      {"keypad without Num Lock is the cursor key",
       {Down(SDL_SCANCODE_KP_7, 0)},
       {{0, 71}}},
      {"Shift inverts Num Lock",
       {Down(SDL_SCANCODE_KP_8, 0, KMOD_NUM | KMOD_LSHIFT)},
       {{0, 72}}},
      {"keypad digit with Ctrl is dropped",
       {Down(SDL_SCANCODE_KP_1, 0, KMOD_NUM | KMOD_LCTRL)},
       {}},
      {"keypad operators",
       {Down(SDL_SCANCODE_KP_MULTIPLY, 0),
        Down(SDL_SCANCODE_KP_MULTIPLY, 0, KMOD_LCTRL),
        Down(SDL_SCANCODE_KP_DIVIDE, 0, KMOD_LALT)},
       {{42, 55}, {0, 150}, {0, 164}}},
      {"text in code page 437",
       {Down(SDL_SCANCODE_UNKNOWN, 0), Text("\xC3\xA9")},
       {{0x82, 0}}},
      {"keys the PC lacks change nothing",
       {Down(SDL_SCANCODE_A, 'a', KMOD_LCTRL), Down(SDL_SCANCODE_LGUI, 0),
        Text("a")},
       {{1, 30}}},
      {"the window's hotkeys give no key",
       {Down(SDL_SCANCODE_RETURN, 13, KMOD_LALT), Text("\r"),
        Down(SDL_SCANCODE_F5, 0, KMOD_LCTRL)},
       {}},
  };
  for (const Case& c : cases) {
    // A new translator for each case, since it carries a pending press from one event to the next.
    // The keys of all events collect in one list, so their order is checked too.
    KeyTranslator t;
    std::vector<Key> got;
    for (const Input& in : c.inputs) {
      switch (in.kind) {
        case Input::kDown: {
          SDL_KeyboardEvent e{};
          e.type = SDL_KEYDOWN;
          e.repeat = in.repeat;
          e.keysym.scancode = in.code;
          e.keysym.sym = in.sym;
          e.keysym.mod = in.mod;
          // The returned hotkey is ignored here; the table only shows that a hotkey adds no key to
          // the list.
          t.KeyDown(e, got);
          break;
        }
        case Input::kText:
          t.Text(in.text, got);
          break;
        case Input::kFlush:
          t.Flush(got);
          break;
      }
    }
    EXPECT_EQ(Show(got), Show(c.keys)) << c.what;
  }
}

// One translator and one key list serve all four presses, so the last line can show what they left
// behind together.
TEST(KeyTranslator, HotkeysOncePerPress) {
  KeyTranslator t;
  std::vector<Key> keys;
  SDL_KeyboardEvent e{};
  e.keysym.scancode = SDL_SCANCODE_RETURN;
  e.keysym.mod = KMOD_LALT;
  EXPECT_EQ(t.KeyDown(e, keys), KeyTranslator::Hotkey::kToggleFullscreen);
  // The same press again as auto-repeat: holding Alt+Enter must not keep switching the screen back
  // and forth.
  e.repeat = 1;
  EXPECT_EQ(t.KeyDown(e, keys), KeyTranslator::Hotkey::kNone);
  e.repeat = 0;
  e.keysym.scancode = SDL_SCANCODE_F5;
  e.keysym.mod = KMOD_RCTRL;
  EXPECT_EQ(t.KeyDown(e, keys), KeyTranslator::Hotkey::kScreenshot);
  e.keysym.mod = KMOD_RCTRL | KMOD_LALT;  // Ctrl+Alt+F5 is the program's
  EXPECT_EQ(t.KeyDown(e, keys), KeyTranslator::Hotkey::kNone);
  // Only Ctrl+Alt+F5 came through, as Alt+F5: the Alt row starts at 104 for F1, so F5 is 108.
  // Neither hotkey nor the repeat left a key.
  EXPECT_EQ(Show(keys), Show({{0, 108}}));
}

}  // namespace
}  // namespace platform::hosts
