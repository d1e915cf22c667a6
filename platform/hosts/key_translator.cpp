/*
 * Turns SDL key presses and typed text into PC keys that carry the modifier flags of their press.
 * KeyDown tries a press in turn as a window hotkey, a special key, a keypad key and a character
 * key, and appends a code at once where the press alone decides it. A plain character is left to
 * Text, which receives what the user's layout really types. A right-Alt chord stays pending until
 * text arrives or Flush settles it, so Flush belongs after each batch of events. suppress_text_
 * and the pending chord link these calls and keep one press from counting twice.
 */
#include "platform/hosts/key_translator.h"

#include <optional>
#include <string>

#include "platform/hosts/keys.h"
#include "text/ascii.h"
#include "text/code_page_437.h"

namespace platform::hosts {

namespace {

// Keypad Enter is matched here, so it never reaches KeypadCap. Space is absent on purpose of the
// flow in KeyDown: it passes through UsChar and, unchorded, arrives as text.
std::optional<SpecialKey> SpecialOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return SpecialKey::kEnter;
    case SDL_SCANCODE_ESCAPE: return SpecialKey::kEsc;
    case SDL_SCANCODE_BACKSPACE: return SpecialKey::kBackspace;
    case SDL_SCANCODE_TAB: return SpecialKey::kTab;
    case SDL_SCANCODE_F1: return SpecialKey::kF1;
    case SDL_SCANCODE_F2: return SpecialKey::kF2;
    case SDL_SCANCODE_F3: return SpecialKey::kF3;
    case SDL_SCANCODE_F4: return SpecialKey::kF4;
    case SDL_SCANCODE_F5: return SpecialKey::kF5;
    case SDL_SCANCODE_F6: return SpecialKey::kF6;
    case SDL_SCANCODE_F7: return SpecialKey::kF7;
    case SDL_SCANCODE_F8: return SpecialKey::kF8;
    case SDL_SCANCODE_F9: return SpecialKey::kF9;
    case SDL_SCANCODE_F10: return SpecialKey::kF10;
    case SDL_SCANCODE_F11: return SpecialKey::kF11;
    case SDL_SCANCODE_F12: return SpecialKey::kF12;
    case SDL_SCANCODE_UP: return SpecialKey::kUp;
    case SDL_SCANCODE_DOWN: return SpecialKey::kDown;
    case SDL_SCANCODE_LEFT: return SpecialKey::kLeft;
    case SDL_SCANCODE_RIGHT: return SpecialKey::kRight;
    case SDL_SCANCODE_HOME: return SpecialKey::kHome;
    case SDL_SCANCODE_END: return SpecialKey::kEnd;
    case SDL_SCANCODE_PAGEUP: return SpecialKey::kPgUp;
    case SDL_SCANCODE_PAGEDOWN: return SpecialKey::kPgDn;
    case SDL_SCANCODE_INSERT: return SpecialKey::kIns;
    case SDL_SCANCODE_DELETE: return SpecialKey::kDel;
    default: return std::nullopt;
  }
}

// The keypad's keys by their caps (see KeypadKeyCode); 0: not on the keypad.
char KeypadCap(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_7: return '7';
    case SDL_SCANCODE_KP_8: return '8';
    case SDL_SCANCODE_KP_9: return '9';
    case SDL_SCANCODE_KP_4: return '4';
    case SDL_SCANCODE_KP_6: return '6';
    case SDL_SCANCODE_KP_1: return '1';
    case SDL_SCANCODE_KP_2: return '2';
    case SDL_SCANCODE_KP_3: return '3';
    case SDL_SCANCODE_KP_0: return '0';
    case SDL_SCANCODE_KP_PERIOD: return '.';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_PLUS: return '+';
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    default: return 0;
  }
}

// The character a key gives without modifiers on a US keyboard (0: none).
char UsChar(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return char('a' + (code - SDL_SCANCODE_A));
  // SDL numbers the 0 key after 9, so the range stops at 9; '1' + 9 would give ':'.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return char('1' + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_SPACE: return ' ';
    default: return 0;
  }
}

}  // namespace

KeyTranslator::Hotkey KeyTranslator::KeyDown(const SDL_KeyboardEvent& e,
                                             std::vector<Key>& out) {
  // A right-Alt chord still waiting got no text, so its Alt code goes out now: ahead of this key,
  // and before flags_ takes this press's modifiers.
  Flush(out);
  const SDL_Keysym& ks = e.keysym;
  const SDL_Scancode code = ks.scancode;
  const Uint16 mod = ks.mod;
  Modifiers mods;
  mods.shift = mod & KMOD_SHIFT;
  mods.ctrl = mod & KMOD_CTRL;
  bool left_alt = mod & KMOD_LALT;
  bool right_alt = mod & (KMOD_RALT | KMOD_MODE);
  mods.alt = left_alt || right_alt;
  // Kept with every key this press gives, its text's too.
  flags_ = KeyFlagsOf(mods);

  // The window's own hotkeys.
  if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
      mods.alt && !mods.ctrl) {
    // Auto-repeat is taken too, so holding the keys toggles once and still gives the program
    // nothing.
    suppress_text_ = true;
    return e.repeat ? Hotkey::kNone : Hotkey::kToggleFullscreen;
  }
  if (code == SDL_SCANCODE_F5 && mods.ctrl && !mods.alt) {
    suppress_text_ = true;
    return e.repeat ? Hotkey::kNone : Hotkey::kScreenshot;
  }

  if (auto special = SpecialOf(code)) {
    if (auto key = SpecialKeyCode(*special, mods)) Emit(*key, out);
    suppress_text_ = true;
    return Hotkey::kNone;
  }
  if (char cap = KeypadCap(code)) {
    if (auto key = KeypadKeyCode(cap, mod & KMOD_NUM, mods)) Emit(*key, out);
    // With Num Lock on, keypad 7 can also arrive as the text "7"; dropping it keeps the digit from
    // being entered twice.
    suppress_text_ = true;
    return Hotkey::kNone;
  }

  char us = UsChar(code);
  if (!us) return Hotkey::kNone;  // modifiers and keys the PC lacks
  // Only letters count as the layout's own. On a German keyboard the key at the US Y place has sym
  // 'z', so Ctrl with it gives code 26 (Ctrl+Z), not 25.
  char layout = (ks.sym >= 'a' && ks.sym <= 'z') ? char(ks.sym) : 0;
  char plain = layout ? layout : us;
  if (mods.ctrl || left_alt) {
    if (auto key = ChordKeyCode(us, layout, mods)) Emit(*key, out);
    suppress_text_ = true;
  } else if (right_alt) {
    // Right Alt is AltGr on many layouts: if the key then types something
    // other than its own character, that text is what the user meant.
    pending_alt_ = true;
    // An empty Key stands for a chord without a code; Text and Flush test scan and ascii before
    // they emit it.
    pending_alt_key_ = ChordKeyCode(us, layout, mods).value_or(Key{});
    // A sym outside printable ASCII, such as 246 for o-umlaut, cannot be compared as a char, so
    // the US character is used instead.
    pending_alt_char_ = uint8_t(
        (ks.sym >= 32 && ks.sym < 127) ? char(ks.sym) : plain);
    suppress_text_ = false;
  } else {
    suppress_text_ = false;  // its character comes as text
  }
  return Hotkey::kNone;
}

void KeyTranslator::Flush(std::vector<Key>& out) {
  if (!pending_alt_) return;
  pending_alt_ = false;
  if (pending_alt_key_.scan || pending_alt_key_.ascii)
    Emit(pending_alt_key_, out);
  // The chord has given its code, so text that still arrives for it must not add a second key.
  suppress_text_ = true;
}

void KeyTranslator::Text(const char* utf8, std::vector<Key>& out) {
  std::string cp = text::Utf8ToCp437(utf8);
  if (pending_alt_) {
    pending_alt_ = false;
    // Case is ignored, so Shift or Caps Lock does not make a plain letter look like AltGr text.
    // With AltGr+Q on a German layout, "@" differs from 'q' and is typed as a character; text "q"
    // would give the Alt+Q code.
    bool own_char = cp.size() == 1 &&
                    text::AsciiLower(cp[0]) ==
                        text::AsciiLower(char(pending_alt_char_));
    if (own_char) {
      if (pending_alt_key_.scan || pending_alt_key_.ascii)
        Emit(pending_alt_key_, out);
      suppress_text_ = true;
      return;
    }
  } else if (suppress_text_) {
    return;
  }
  for (char c : cp) {
    uint8_t ch = uint8_t(c);
    if (ch < 32) continue;
    // Modifiers are left empty because the text already reflects them; passing Alt here would turn
    // an AltGr "@" back into an Alt code. Emit still records the flags that were held.
    if (auto key = CharKeyCode(ch, {})) Emit(*key, out);
  }
}

void KeyTranslator::Emit(Key key, std::vector<Key>& out) const {
  key.flags = flags_;
  out.push_back(key);
}

// Chords are ruled out first, so Alt+Enter, which KeyDown treats as the fullscreen hotkey, does
// not count as a step to the next screen.
PresenterKey PresenterKeyOf(SDL_Scancode code, bool ctrl_or_alt) {
  if (ctrl_or_alt) return PresenterKey::kNone;
  switch (code) {
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return PresenterKey::kNext;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_BACKSPACE:
      return PresenterKey::kBack;
    case SDL_SCANCODE_HOME:
      return PresenterKey::kFirst;
    case SDL_SCANCODE_ESCAPE:
      return PresenterKey::kEnd;
    default:
      return PresenterKey::kNone;
  }
}

}  // namespace platform::hosts
