// SDL key and text events to PC keys, with the state a real keyboard's
// chords need: a right-Alt chord waits for its text (AltGr layouts), a key
// that gave its code already drops its text, Shift inverts Num Lock on the
// keypad. Pure: SDL's event structs in, keys out; no window, no SDL_Init.
#pragma once

#include <SDL_events.h>

#include <vector>

#include "platform/hosts/slide_tracker.h"
#include "platform/keyboard.h"

namespace platform::hosts {

class KeyTranslator {
 public:
  // What a key press asks of the window itself instead of the program.
  enum class Hotkey { kNone, kToggleFullscreen, kScreenshot };

  // A key press. Keys it gives are appended to `out`.
  Hotkey KeyDown(const SDL_KeyboardEvent& event, std::vector<Key>& out);
  // Text typed (UTF-8).
  void Text(const char* utf8, std::vector<Key>& out);
  // The end of a batch of events: a right-Alt chord that got no text is
  // the Alt key code after all.
  void Flush(std::vector<Key>& out);
  // The window took the last key press itself: the text it types, if any,
  // is dropped too.
  void DropText() {
    suppress_text_ = true;
    pending_alt_ = false;
  }

 private:
  // Appends `key` with the flags of the press it comes from.
  void Emit(Key key, std::vector<Key>& out) const;

  uint8_t flags_ = 0;           // the keyboard flags of the last key press
  bool suppress_text_ = false;  // the last key press gave its code already
  bool pending_alt_ = false;    // right Alt chord: Alt code or AltGr text
  Key pending_alt_key_;
  uint8_t pending_alt_char_ = 0;  // what the key types without modifiers
};

// The presenter key an SDL key press is (kNone with Ctrl or Alt held).
PresenterKey PresenterKeyOf(SDL_Scancode code, bool ctrl_or_alt);

}  // namespace platform::hosts
