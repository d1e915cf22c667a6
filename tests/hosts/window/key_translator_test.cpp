// SDL key and text events through SDL's table and the translator, without
// a window: each case a sequence of events and the BIOS codes it must give.
#include "hosts/core/key_translator.h"
#include "hosts/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/print.h"

namespace hosts {
namespace {

// Feeds scripted presses, text and batch ends to a KeyTranslator and compares the keys that come
// out with BIOS codes, written as character and scan code. Translate turns each press into an SDL
// event, passes it through PressOf, and collects the output of all events in one list. Order
// matters, since text is judged by the press before it and a right Alt press may wait for what
// follows. Flags, hotkey results and presenter keys are compared apart from the codes.
struct Input {
  enum Kind { kDown, kText, kFlush } kind = kDown;
  SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
  // The layout's character for the key, while code is its position; Ctrl+letter takes its code
  // from this one.
  SDL_Keycode sym = 0;
  Uint16 mod = KMOD_NONE;
  // UTF-8, as SDL sends it.
  const char* text = "";
  bool repeat = false;
};

// A press alone: text that SDL would send after it has to be listed as its own input, so a case
// can also leave it out.
Input Down(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return {Input::kDown, code, sym, mod};
}
// Text carries no key or modifiers of its own, so a scan code or flag on the resulting key can
// only come from an earlier press.
Input Text(const char* text) { return {Input::kText, {}, 0, 0, text}; }
// Marks the end of a batch of events, when a right Alt press still waiting for text must be
// settled.
const Input kFlush{Input::kFlush};

// Puts a space after each key, so an empty list gives an empty string and a failed comparison
// prints both lists in readable form.
std::string Show(const std::vector<platform::Key>& keys) {
  std::string out;
  for (platform::Key k : keys) out += test_support::KeyText(k) + " ";
  return out;
}

// An empty keys list means that the inputs must produce nothing at all.
struct Case {
  const char* what;
  std::vector<Input> inputs;
  std::vector<platform::Key> keys;
};

// The keys a fresh translator gives for `inputs`.
std::vector<platform::Key> Translate(const std::vector<Input>& inputs) {
  // The translator remembers the last press, so sharing one between cases would let a waiting key
  // leak into the next.
  KeyTranslator t;
  std::vector<platform::Key> got;
  for (const Input& in : inputs) {
    switch (in.kind) {
      case Input::kDown: {
        // Zeroed first, so that the fields not set below have a fixed value.
        SDL_KeyboardEvent e{};
        e.type = SDL_KEYDOWN;
        e.repeat = in.repeat;
        e.keysym.scancode = in.code;
        e.keysym.sym = in.sym;
        e.keysym.mod = in.mod;
        // The returned hotkey is dropped here; a hotkey case shows only that no key was added.
        // HotkeysOncePerPress checks the return value.
        t.KeyDown(PressOf(e), got);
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
  // Nothing is flushed on the way out: a case that ends with right Alt and a letter must list
  // kFlush itself to see the key.
  return got;
}

TEST(KeyTranslator, EventsGiveBiosCodes) {
  // Where position and character disagree, the scan code shows which one was used. Ctrl with the
  // key at Y that types z gives 26 and 44, the codes of Ctrl+Z. AltGr+Q typing @ gives scan 3, the
  // US key that carries @, and not the 16 of Q. The two UTF-8 bytes C3 A9 are one character, é,
  // which is 0x82 in code page 437, with scan 0 as no key is known.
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
  for (const Case& c : cases)
    EXPECT_EQ(Show(Translate(c.inputs)), Show(c.keys)) << c.what;
}

// Each key carries the flags of the press it comes from, its text too.
TEST(KeyTranslator, KeysCarryTheFlagsOfTheirPress) {
  namespace key_flags = platform::key_flags;
  // Either Shift key is reported as kLeftShift, so the right Shift case expects that flag too. The
  // last case needs the flags to be kept with the waiting press, because the flush brings no
  // modifiers.
  const struct {
    const char* what;
    std::vector<Input> inputs;
    std::vector<uint8_t> flags;
  } cases[] = {
      {"an arrow", {Down(SDL_SCANCODE_LEFT, 0)}, {0}},
      {"Shift+arrow", {Down(SDL_SCANCODE_LEFT, 0, KMOD_RSHIFT)}, {key_flags::kLeftShift}},
      {"Ctrl+Shift+Z",
       {Down(SDL_SCANCODE_Z, 'z', KMOD_LCTRL | KMOD_LSHIFT), Text("Z")},
       {key_flags::kCtrl | key_flags::kLeftShift}},
      {"shifted text", {Down(SDL_SCANCODE_A, 'a', KMOD_LSHIFT), Text("A")},
       {key_flags::kLeftShift}},
      {"a press without Shift after one with it",
       {Down(SDL_SCANCODE_UP, 0, KMOD_LSHIFT), Down(SDL_SCANCODE_UP, 0)},
       {key_flags::kLeftShift, 0}},
      {"right Alt at the batch's end",
       {Down(SDL_SCANCODE_X, 'x', KMOD_RALT), kFlush}, {key_flags::kAlt}},
  };
  // Comparing whole vectors also checks the number of keys: Ctrl+Shift+Z must give one entry, its
  // text adding none.
  for (const auto& c : cases) {
    std::vector<uint8_t> got;
    for (platform::Key k : Translate(c.inputs)) got.push_back(k.flags);
    EXPECT_EQ(got, c.flags) << c.what;
  }
}

// Each key of the PC keyboard, as SDL reports it on a US layout, gives the
// BIOS code (character; scan code) the PC gives for it: the keys without a
// character, the keypad with Num Lock, the character keys alone (their
// text follows the key), with Ctrl and with Alt.
TEST(KeyTranslator, EveryKeyGivesItsBiosCode) {
  struct Row {
    SDL_Scancode code;
    Uint16 mod;
    const char* text;  // what SDL sends as text after the key, if anything
    platform::Key key;
  };
  const Row rows[] = {
      {SDL_SCANCODE_ESCAPE, 0, "", {27, 1}},
      {SDL_SCANCODE_BACKSPACE, 0, "", {8, 14}},
      {SDL_SCANCODE_TAB, 0, "", {9, 15}},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, "", {0, 15}},
      {SDL_SCANCODE_F1, 0, "", {0, 59}},
      {SDL_SCANCODE_F4, 0, "", {0, 62}},
      {SDL_SCANCODE_F6, 0, "", {0, 64}},
      {SDL_SCANCODE_F7, 0, "", {0, 65}},
      {SDL_SCANCODE_F8, 0, "", {0, 66}},
      {SDL_SCANCODE_F9, 0, "", {0, 67}},
      {SDL_SCANCODE_F10, 0, "", {0, 68}},
      {SDL_SCANCODE_F11, 0, "", {0, 133}},
      {SDL_SCANCODE_F12, 0, "", {0, 134}},
      {SDL_SCANCODE_F1, KMOD_LCTRL, "", {0, 94}},
      {SDL_SCANCODE_F1, KMOD_LALT, "", {0, 104}},
      {SDL_SCANCODE_HOME, 0, "", {0, 71}},
      {SDL_SCANCODE_UP, 0, "", {0, 72}},
      {SDL_SCANCODE_PAGEUP, 0, "", {0, 73}},
      {SDL_SCANCODE_LEFT, 0, "", {0, 75}},
      {SDL_SCANCODE_RIGHT, 0, "", {0, 77}},
      {SDL_SCANCODE_END, 0, "", {0, 79}},
      {SDL_SCANCODE_DOWN, 0, "", {0, 80}},
      {SDL_SCANCODE_PAGEDOWN, 0, "", {0, 81}},
      {SDL_SCANCODE_INSERT, 0, "", {0, 82}},
      {SDL_SCANCODE_DELETE, 0, "", {0, 83}},
      {SDL_SCANCODE_KP_9, KMOD_NUM, "", {'9', 73}},
      {SDL_SCANCODE_KP_4, KMOD_NUM, "", {'4', 75}},
      {SDL_SCANCODE_KP_6, KMOD_NUM, "", {'6', 77}},
      {SDL_SCANCODE_KP_2, KMOD_NUM, "", {'2', 80}},
      {SDL_SCANCODE_KP_3, KMOD_NUM, "", {'3', 81}},
      {SDL_SCANCODE_KP_0, KMOD_NUM, "", {'0', 82}},
      {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, "", {'.', 83}},
      {SDL_SCANCODE_KP_MINUS, 0, "", {'-', 74}},
      {SDL_SCANCODE_KP_PLUS, 0, "", {'+', 78}},
      {SDL_SCANCODE_0, 0, "0", {'0', 11}},
      {SDL_SCANCODE_MINUS, 0, "-", {'-', 12}},
      {SDL_SCANCODE_EQUALS, 0, "=", {'=', 13}},
      {SDL_SCANCODE_LEFTBRACKET, 0, "[", {'[', 26}},
      {SDL_SCANCODE_RIGHTBRACKET, 0, "]", {']', 27}},
      {SDL_SCANCODE_SEMICOLON, 0, ";", {';', 39}},
      {SDL_SCANCODE_APOSTROPHE, 0, "'", {'\'', 40}},
      {SDL_SCANCODE_GRAVE, 0, "`", {'`', 41}},
      {SDL_SCANCODE_BACKSLASH, 0, "\\", {'\\', 43}},
      {SDL_SCANCODE_COMMA, 0, ",", {',', 51}},
      {SDL_SCANCODE_PERIOD, 0, ".", {'.', 52}},
      {SDL_SCANCODE_SLASH, 0, "/", {'/', 53}},
      {SDL_SCANCODE_SPACE, 0, " ", {' ', 57}},
      {SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, "", {27, 26}},
      {SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, "", {28, 43}},
      {SDL_SCANCODE_NONUSBACKSLASH, KMOD_LCTRL, "", {28, 43}},
      {SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, "", {29, 27}},
      {SDL_SCANCODE_6, KMOD_LCTRL, "", {30, 7}},
      {SDL_SCANCODE_MINUS, KMOD_LCTRL, "", {31, 12}},
      {SDL_SCANCODE_2, KMOD_LCTRL, "", {0, 3}},
      {SDL_SCANCODE_SPACE, KMOD_LCTRL, "", {32, 57}},
      {SDL_SCANCODE_0, KMOD_LALT, "", {0, 129}},
      {SDL_SCANCODE_MINUS, KMOD_LALT, "", {0, 130}},
      {SDL_SCANCODE_EQUALS, KMOD_LALT, "", {0, 131}},
  };
  for (const Row& r : rows) {
    // The sym is 0 in every row, so the result can depend only on the scancode, the modifiers and
    // the text.
    std::vector<Input> inputs{Down(r.code, 0, r.mod)};
    // For these rows the press and its text together must give exactly one key.
    if (*r.text) inputs.push_back(Text(r.text));
    EXPECT_EQ(Show(Translate(inputs)), Show({r.key}))
        << SDL_GetScancodeName(r.code) << " with modifiers " << r.mod;
  }
}

// One translator and one key list serve the whole test, so the last check covers every press in
// it.
TEST(KeyTranslator, HotkeysOncePerPress) {
  KeyTranslator t;
  std::vector<platform::Key> keys;
  SDL_KeyboardEvent e{};
  e.keysym.scancode = SDL_SCANCODE_RETURN;
  e.keysym.mod = KMOD_LALT;
  EXPECT_EQ(t.KeyDown(PressOf(e), keys),
            KeyTranslator::Hotkey::kToggleFullscreen);
  // Holding Alt+Enter down must not toggle the screen back and forth, so the repeat gives no
  // hotkey.
  e.repeat = 1;
  EXPECT_EQ(t.KeyDown(PressOf(e), keys), KeyTranslator::Hotkey::kNone);
  e.repeat = 0;
  e.keysym.scancode = SDL_SCANCODE_F5;
  e.keysym.mod = KMOD_RCTRL;
  EXPECT_EQ(t.KeyDown(PressOf(e), keys), KeyTranslator::Hotkey::kScreenshot);
  e.keysym.mod = KMOD_RCTRL | KMOD_LALT;  // Ctrl+Alt+F5 is the program's
  EXPECT_EQ(t.KeyDown(PressOf(e), keys), KeyTranslator::Hotkey::kNone);
  // Only the last press may leave a key: the hotkeys and the repeat add none. Alt decides when
  // Ctrl is held as well, and Alt+F5 is 104 for Alt+F1 plus 4, so 108.
  EXPECT_EQ(Show(keys), Show({{0, 108}}));
}

// Presenter keys are read from the press alone, with no translator and no text. A key that counts
// by itself must give kNone once Ctrl, right Alt or the GUI key is held.
TEST(RunControlTest, PresenterKeysOfTheKeyboard) {
  using K = PresenterKey;
  struct { SDL_Scancode code; Uint16 mods; K key; } cases[] = {
      {SDL_SCANCODE_SPACE, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_RIGHT, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_RETURN, KMOD_NONE, K::kNext},
      {SDL_SCANCODE_LEFT, KMOD_NONE, K::kBack},
      {SDL_SCANCODE_PAGEUP, KMOD_NONE, K::kBack},
      {SDL_SCANCODE_BACKSPACE, KMOD_NONE, K::kBack},
      {SDL_SCANCODE_HOME, KMOD_NONE, K::kFirst},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, K::kEnd},
      {SDL_SCANCODE_A, KMOD_NONE, K::kNone},
      {SDL_SCANCODE_RIGHT, KMOD_LCTRL, K::kNone},
      {SDL_SCANCODE_RETURN, KMOD_RALT, K::kNone},
      {SDL_SCANCODE_SPACE, KMOD_LGUI, K::kNone},
  };
  for (const auto& c : cases) {
    SDL_KeyboardEvent e{};
    e.keysym.scancode = c.code;
    e.keysym.mod = c.mods;
    EXPECT_EQ(PresenterKeyOf(PressOf(e)), c.key) << int(c.code);
  }
}

}  // namespace
}  // namespace hosts
