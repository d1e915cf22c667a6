// Physical keys to PC keys, with the state a real keyboard's chords need.
// A key is named by where it is, not by what it types: its USB HID usage
// (keyboard page 7), which SDL's scancodes already are and to which the
// browser's key codes map (web/dom_keys). A host keeps only that table.
//
// Two kinds of host: one whose key events are followed by the text they
// type (SDL: KeyDown, then Text), where a right-Alt chord waits for its
// text (AltGr layouts) and a key that gave its code already drops its
// text; and one whose key events carry their text (the browser:
// KeyWithText). Shift inverts Num Lock on the keypad. Pure: no window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "hosts/core/slide_tracker.h"
#include "platform/keyboard.h"

namespace hosts {

// The keys the PC keyboard has, by their HID usage.
enum class PhysicalKey : uint16_t {
  kNone = 0,
  kA = 0x04, kZ = 0x1D,  // the letters in order
  k1 = 0x1E, k9 = 0x26, k0 = 0x27,
  kEnter = 0x28, kEscape = 0x29, kBackspace = 0x2A, kTab = 0x2B,
  kSpace = 0x2C, kMinus = 0x2D, kEqual = 0x2E, kBracketLeft = 0x2F,
  kBracketRight = 0x30, kBackslash = 0x31, kSemicolon = 0x33,
  kQuote = 0x34, kBackquote = 0x35, kComma = 0x36, kPeriod = 0x37,
  kSlash = 0x38,
  kF1 = 0x3A, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kInsert = 0x49, kHome = 0x4A, kPageUp = 0x4B, kDelete = 0x4C,
  kEnd = 0x4D, kPageDown = 0x4E, kRight = 0x4F, kLeft = 0x50,
  kDown = 0x51, kUp = 0x52,
  kNumpadDivide = 0x54, kNumpadMultiply = 0x55, kNumpadSubtract = 0x56,
  kNumpadAdd = 0x57, kNumpadEnter = 0x58,
  kNumpad1 = 0x59, kNumpad9 = 0x61, kNumpad0 = 0x62, kNumpadDecimal = 0x63,
  kIntlBackslash = 0x64,
  kReturn = 0x9E,  // a second Return key
};

// A key press as a host saw it.
struct KeyStroke {
  PhysicalKey key = PhysicalKey::kNone;
  bool shift = false, ctrl = false;
  bool left_alt = false, right_alt = false;
  bool alt_graph = false;  // the layout's third level (a mode key)
  bool gui = false;        // the system key
  bool num_lock = false;
  // What the key types alone on the user's layout, when that is printable
  // ASCII (else 0).
  char typed = 0;
  bool repeat = false;
};

class KeyTranslator {
 public:
  // What a key press asks of the window itself instead of the program.
  enum class Hotkey { kNone, kToggleFullscreen, kScreenshot };

  // A key press whose text comes after it (Text). Keys it gives are
  // appended to `out`.
  Hotkey KeyDown(const KeyStroke& press, std::vector<platform::Key>& out);
  // Text typed (UTF-8).
  void Text(std::string_view utf8, std::vector<platform::Key>& out);
  // The end of a batch of events: a right-Alt chord that got no text is
  // the Alt key code after all.
  void Flush(std::vector<platform::Key>& out);
  // The window took the last key press itself: the text it types, if any,
  // is dropped too.
  void DropText() {
    suppress_text_ = true;
    pending_alt_ = false;
  }

  // A key press that carries `text`, what it types (a character, or a
  // name such as "Shift" that types nothing).
  void KeyWithText(const KeyStroke& press, std::string_view text,
                   std::vector<platform::Key>& out);

 private:
  // Appends `key` with the flags of the press it comes from.
  void Emit(platform::Key key, std::vector<platform::Key>& out) const;

  uint8_t flags_ = 0;           // the keyboard flags of the last key press
  bool suppress_text_ = false;  // the last key press gave its code already
  bool pending_alt_ = false;    // right Alt chord: Alt code or AltGr text
  platform::Key pending_alt_key_;
  uint8_t pending_alt_char_ = 0;  // what the key types without modifiers
};

// The presenter key a key press is (kNone with Ctrl, Alt or the system key
// held).
PresenterKey PresenterKeyOf(const KeyStroke& press);

}  // namespace hosts
