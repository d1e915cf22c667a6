/*
 * Turns a host's key presses and typed text into PC key codes with keyboard flags. Hosts that get
 * press and text as separate events call KeyDown, then Text; the press leaves behind whether its
 * text is to be dropped, typed, or used to settle a waiting right Alt key, and Flush settles that
 * key when no text came. Hosts that get both at once call KeyWithText, which needs no such
 * waiting. Both ways share the lookup tables and the flags of the latest press.
 */
#include "hosts/core/key_translator.h"

#include <optional>
#include <string>

#include "platform/key_codes.h"
#include "text/ascii.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace hosts {

namespace {

using P = PhysicalKey;

// Keys whose code does not depend on the layout or on Num Lock. Keypad digits are left to
// KeypadCap, since Num Lock changes what they give.
std::optional<platform::SpecialKey> SpecialOf(PhysicalKey key) {
  switch (key) {
    case P::kEnter:
    case P::kReturn:
    case P::kNumpadEnter:
      return platform::SpecialKey::kEnter;
    case P::kEscape: return platform::SpecialKey::kEsc;
    case P::kBackspace: return platform::SpecialKey::kBackspace;
    case P::kTab: return platform::SpecialKey::kTab;
    case P::kF1: return platform::SpecialKey::kF1;
    case P::kF2: return platform::SpecialKey::kF2;
    case P::kF3: return platform::SpecialKey::kF3;
    case P::kF4: return platform::SpecialKey::kF4;
    case P::kF5: return platform::SpecialKey::kF5;
    case P::kF6: return platform::SpecialKey::kF6;
    case P::kF7: return platform::SpecialKey::kF7;
    case P::kF8: return platform::SpecialKey::kF8;
    case P::kF9: return platform::SpecialKey::kF9;
    case P::kF10: return platform::SpecialKey::kF10;
    case P::kF11: return platform::SpecialKey::kF11;
    case P::kF12: return platform::SpecialKey::kF12;
    case P::kUp: return platform::SpecialKey::kUp;
    case P::kDown: return platform::SpecialKey::kDown;
    case P::kLeft: return platform::SpecialKey::kLeft;
    case P::kRight: return platform::SpecialKey::kRight;
    case P::kHome: return platform::SpecialKey::kHome;
    case P::kEnd: return platform::SpecialKey::kEnd;
    case P::kPageUp: return platform::SpecialKey::kPgUp;
    case P::kPageDown: return platform::SpecialKey::kPgDn;
    case P::kInsert: return platform::SpecialKey::kIns;
    case P::kDelete: return platform::SpecialKey::kDel;
    default: return std::nullopt;
  }
}

// The keypad's keys by their caps (see KeypadKeyCode); 0: not on the
// keypad. Its 5 gives nothing on the PC.
char KeypadCap(PhysicalKey key) {
  const int usage = int(key);
  // The digit is the distance from kNumpad1, so kNumpad7, six further on, gives '7'. The 5 is
  // excluded here and falls through to 0 below.
  if (usage >= int(P::kNumpad1) && usage <= int(P::kNumpad9) &&
      usage != int(P::kNumpad1) + 4)
    return char('1' + (usage - int(P::kNumpad1)));
  switch (key) {
    case P::kNumpad0: return '0';
    case P::kNumpadDecimal: return '.';
    case P::kNumpadMultiply: return '*';
    case P::kNumpadSubtract: return '-';
    case P::kNumpadAdd: return '+';
    case P::kNumpadDivide: return '/';
    default: return 0;
  }
}

// The character a key gives without modifiers on a US keyboard (0: none).
char UsChar(PhysicalKey key) {
  const int usage = int(key);
  if (usage >= int(P::kA) && usage <= int(P::kZ))
    return char('a' + (usage - int(P::kA)));
  // Only 1 to 9 can be reckoned this way; zero has its own case because it does not come before 1
  // in this numbering.
  if (usage >= int(P::k1) && usage <= int(P::k9))
    return char('1' + (usage - int(P::k1)));
  switch (key) {
    case P::k0: return '0';
    case P::kMinus: return '-';
    case P::kEqual: return '=';
    case P::kBracketLeft: return '[';
    case P::kBracketRight: return ']';
    case P::kBackslash: case P::kIntlBackslash: return '\\';
    case P::kSemicolon: return ';';
    case P::kQuote: return '\'';
    case P::kBackquote: return '`';
    case P::kComma: return ',';
    case P::kPeriod: return '.';
    case P::kSlash: return '/';
    case P::kSpace: return ' ';
    default: return 0;
  }
}

// Characters as typed, in code page 437, each with `flags`, the keyboard
// flags of the press that typed them.
void Type(std::string_view utf8, uint8_t flags,
          std::vector<platform::Key>& out) {
  for (char c : text::Utf8ToCp437(utf8)) {
    uint8_t ch = uint8_t(c);
    // Control characters in text are dropped; Enter, Tab and the like come from their key presses
    // instead.
    if (ch < 32) continue;
    if (auto key = platform::CharKeyCode(ch, {})) {
      key->flags = flags;
      out.push_back(*key);
    }
  }
}

// Whether `utf8` is one character ("a", "@"); other key names ("Shift",
// "Dead", "Unidentified") type nothing.
bool OneCodePoint(std::string_view utf8) {
  // The first character must span the whole string: "Shift" decodes to 'S' with length 1 of 5, so
  // it is refused.
  const text::Utf8Char c = text::DecodeUtf8(utf8);
  return c.kind == text::Utf8Char::kChar && c.length == utf8.size();
}

}  // namespace

KeyTranslator::Hotkey KeyTranslator::KeyDown(const KeyStroke& press,
                                             std::vector<platform::Key>& out) {
  // A right Alt key still waiting for text is settled before this press, which keeps keys in the
  // order typed. It must also run before flags_ changes, as that key is emitted with its own
  // press's flags.
  Flush(out);
  const PhysicalKey code = press.key;
  platform::Modifiers mods;
  mods.shift = press.shift;
  mods.ctrl = press.ctrl;
  const bool right_alt = press.right_alt || press.alt_graph;
  mods.alt = press.left_alt || right_alt;
  // Kept with every key this press gives, its text's too.
  flags_ = platform::KeyFlagsOf(mods);

  // The window's own hotkeys.
  if ((code == P::kEnter || code == P::kNumpadEnter) && mods.alt &&
      !mods.ctrl) {
    // The text that may follow a hotkey must not reach the program. A held key repeats, and
    // answering kNone then keeps the window from toggling over and over.
    suppress_text_ = true;
    return press.repeat ? Hotkey::kNone : Hotkey::kToggleFullscreen;
  }
  if (code == P::kF5 && mods.ctrl && !mods.alt) {
    suppress_text_ = true;
    return press.repeat ? Hotkey::kNone : Hotkey::kScreenshot;
  }

  if (auto special = SpecialOf(code)) {
    if (auto key = platform::SpecialKeyCode(*special, mods))
      Emit(*key, out);
    suppress_text_ = true;
    return Hotkey::kNone;
  }
  if (char cap = KeypadCap(code)) {
    if (auto key = platform::KeypadKeyCode(cap, press.num_lock, mods))
      Emit(*key, out);
    suppress_text_ = true;
    return Hotkey::kNone;
  }

  char us = UsChar(code);
  if (!us) return Hotkey::kNone;  // modifiers and keys the PC lacks
  // The letter the user's layout gives, if it is one: where the US Q key types 'a', us is 'q' and
  // layout is 'a'. Other characters leave layout 0.
  char layout = (press.typed >= 'a' && press.typed <= 'z') ? press.typed : 0;
  char plain = layout ? layout : us;
  if (mods.ctrl || press.left_alt) {
    if (auto key = platform::ChordKeyCode(us, layout, mods))
      Emit(*key, out);
    suppress_text_ = true;
  } else if (right_alt) {
    // Right Alt is AltGr on many layouts: if the key then types something
    // other than its own character, that text is what the user meant.
    pending_alt_ = true;
    // An empty key, with scan and ascii both 0, marks a press that has no Alt chord; Flush and
    // Text test for it before emitting.
    pending_alt_key_ =
        platform::ChordKeyCode(us, layout, mods).value_or(platform::Key{});
    // What Text compares with: the layout's own character where the host knows it, else the US
    // one.
    pending_alt_char_ = uint8_t(press.typed ? press.typed : plain);
    suppress_text_ = false;
  } else {
    suppress_text_ = false;  // its character comes as text
  }
  return Hotkey::kNone;
}

// Settles a right Alt press whose text never came: it counts as a plain Alt chord, and text
// arriving after this is dropped.
void KeyTranslator::Flush(std::vector<platform::Key>& out) {
  if (!pending_alt_) return;
  pending_alt_ = false;
  if (pending_alt_key_.scan || pending_alt_key_.ascii)
    Emit(pending_alt_key_, out);
  suppress_text_ = true;
}

void KeyTranslator::Text(std::string_view utf8,
                         std::vector<platform::Key>& out) {
  // The text decides the waiting press. If it is the key's own character, the Alt chord is sent;
  // if it is another, such as '@' from the Q key, the chord is discarded and the text is typed
  // below.
  if (pending_alt_) {
    pending_alt_ = false;
    std::string cp = text::Utf8ToCp437(utf8);
    // Case is ignored so that right Alt with Shift, giving 'Q' on a key noted as 'q', is still a
    // chord.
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
  Type(utf8, flags_, out);
}

// Gets its result in one call, leaving pending_alt_ and suppress_text_ alone. Right Alt is an
// ordinary Alt here unless alt_graph is set, in which case the text wins.
void KeyTranslator::KeyWithText(const KeyStroke& press, std::string_view text,
                                std::vector<platform::Key>& out) {
  platform::Modifiers mods;
  mods.shift = press.shift;
  mods.ctrl = press.ctrl;
  mods.alt = press.left_alt || press.right_alt;
  flags_ = platform::KeyFlagsOf(mods);
  if (auto special = SpecialOf(press.key)) {
    if (auto key = platform::SpecialKeyCode(*special, mods))
      Emit(*key, out);
    return;
  }
  if (char cap = KeypadCap(press.key)) {
    if (auto key = platform::KeypadKeyCode(cap, press.num_lock, mods))
      Emit(*key, out);
    return;
  }
  char us = UsChar(press.key);
  // Without Ctrl or Alt, or with AltGr, a character key gives its text. Ctrl with a key that has
  // no US character gives nothing.
  if (press.alt_graph || !us || (!mods.ctrl && !mods.alt)) {
    // A typed character (AltGr's too): its text.
    if ((!mods.ctrl || press.alt_graph) && OneCodePoint(text))
      Type(text, flags_, out);
    return;
  }
  // The layout's letter is read from the text, so "A" gives 'a'. Longer text, such as a key name
  // or an accented letter, leaves 0.
  char layout = 0;
  if (text.size() == 1) {
    char c = text::AsciiLower(text[0]);
    if (c >= 'a' && c <= 'z') layout = c;
  }
  if (auto key = platform::ChordKeyCode(us, layout, mods)) Emit(*key, out);
}

// Sets the flags on every chord, special and keypad key, replacing whatever the lookup put there.
void KeyTranslator::Emit(platform::Key key,
                         std::vector<platform::Key>& out) const {
  key.flags = flags_;
  out.push_back(key);
}

PresenterKey PresenterKeyOf(const KeyStroke& press) {
  // Chords are left for other uses; Shift is not tested, so Shift with Space still means next.
  if (press.ctrl || press.left_alt || press.right_alt || press.gui)
    return PresenterKey::kNone;
  switch (press.key) {
    case P::kSpace:
    case P::kRight:
    case P::kPageDown:
    case P::kEnter:
    case P::kReturn:
    case P::kNumpadEnter:
      return PresenterKey::kNext;
    case P::kLeft:
    case P::kPageUp:
    case P::kBackspace:
      return PresenterKey::kBack;
    case P::kHome:
      return PresenterKey::kFirst;
    case P::kEscape:
      return PresenterKey::kEnd;
    default:
      return PresenterKey::kNone;
  }
}

}  // namespace hosts
