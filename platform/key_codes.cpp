/*
 * Translates characters, keypad caps, special keys and key names into character and scan code
 * pairs, mostly by table lookup. CharKeyCode works from a US layout table built at compile time
 * and SpecialKeyCode from kSpecialKeys; the keypad, chord and name functions pass their input on
 * to these two where they can. Alt outranks Ctrl, and nullopt means that no key results. Only
 * KeyByName fills in the flags.
 */
#include "platform/key_codes.h"

#include <array>
#include <cctype>

#include "text/ascii.h"

namespace platform {

namespace {

// Where a printable ASCII character sits on a US keyboard: the scan code of
// its key and whether Shift is needed for it.
struct KeyPlace {
  uint8_t scan = 0;
  bool shifted = false;
};

constexpr std::array<KeyPlace, 128> MakeUsLayout() {
  std::array<KeyPlace, 128> t{};
  // One index reads both strings, so they must be equally long: only the end of plain stops the
  // loop. Scan codes count up from first; in the row starting at 16, 'e' has index 2 and gets 18.
  auto row = [&t](const char* plain, const char* shifted, uint8_t first) {
    for (int i = 0; plain[i]; ++i) {
      t[uint8_t(plain[i])] = {uint8_t(first + i), false};
      t[uint8_t(shifted[i])] = {uint8_t(first + i), true};
    }
  };
  row("1234567890-=", "!@#$%^&*()_+", 2);
  row("qwertyuiop[]", "QWERTYUIOP{}", 16);
  row("asdfghjkl;'`", "ASDFGHJKL:\"~", 30);
  row("\\zxcvbnm,./", "|ZXCVBNM<>?", 43);
  t[' '] = {57, false};
  return t;
}
// Characters no row lists, such as control codes, keep scan 0, which CharKeyCode reads as having
// no place on the keyboard.
constexpr std::array<KeyPlace, 128> kUsLayout = MakeUsLayout();

// Keypad digit keys: the cursor key they double as, the digit and its scan.
struct KeypadKey {
  char cap;
  SpecialKey cursor;
  uint8_t scan;
};
constexpr KeypadKey kKeypad[] = {
    {'7', SpecialKey::kHome, 71}, {'8', SpecialKey::kUp, 72},
    {'9', SpecialKey::kPgUp, 73}, {'4', SpecialKey::kLeft, 75},
    {'6', SpecialKey::kRight, 77}, {'1', SpecialKey::kEnd, 79},
    {'2', SpecialKey::kDown, 80}, {'3', SpecialKey::kPgDn, 81},
    {'0', SpecialKey::kIns, 82}, {'.', SpecialKey::kDel, 83},
};

// Keypad operators: plain, Ctrl, Alt (a scan of 0: dropped).
struct KeypadOperator {
  char cap;
  Key plain, ctrl, alt;
};
constexpr KeypadOperator kKeypadOperators[] = {
    {'*', {42, 55}, {0, 150}, {0, 55}},
    {'-', {45, 74}, {0, 142}, {0, 74}},
    {'+', {43, 78}, {0, 144}, {0, 78}},
    {'/', {47, 53}, {0, 149}, {0, 164}},
};

}  // namespace

uint8_t KeyFlagsOf(Modifiers mods) {
  return uint8_t((mods.shift ? key_flags::kLeftShift : 0) |
                 (mods.ctrl ? key_flags::kCtrl : 0) |
                 (mods.alt ? key_flags::kAlt : 0));
}

std::optional<Key> SpecialKeyCode(SpecialKey key, Modifiers mods) {
  // The enum value is the index, so a new key must be added at the same position in both lists.
  const SpecialKeyCodes& c = kSpecialKeys[size_t(key)];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  Key k = mods.alt ? c.alt : mods.ctrl ? c.ctrl : mods.shift ? c.shift : c.plain;
  if (k.scan == 0) return std::nullopt;
  return k;
}

std::optional<Key> CharKeyCode(uint8_t ch, Modifiers mods) {
  // Characters from 128 up get an empty place: nothing with Alt, and scan 0 when typed plainly.
  KeyPlace place = ch < 128 ? kUsLayout[ch] : KeyPlace{};
  if (mods.alt) {
    if (place.scan == 0) return std::nullopt;
    if (place.scan == 57) return Key{32, 57};  // Alt+Space gives a blank
    // '1' has scan 2 and gives 120; '=' has scan 13 and gives 131.
    if (place.scan >= 2 && place.scan <= 13)  // digit row: 0;120-131
      return Key{0, uint8_t(place.scan + 118)};
    return Key{0, place.scan};
  }
  if (mods.ctrl) {
    // Setting bit 0x20 folds the case: 'C' and 'c' both become 99, and 99 - 97 + 1 gives 3.
    if (std::isalpha(ch)) return Key{uint8_t((ch | 0x20) - 'a' + 1), place.scan};
    switch (ch) {
      case '[': case '{': return Key{27, 26};
      case '\\': case '|': return Key{28, 43};
      case ']': case '}': return Key{29, 27};
      case '6': case '^': return Key{30, 7};
      case '-': case '_': return Key{31, 12};
      case '2': case '@': return Key{0, 3};
      case ' ': return Key{32, 57};
      default: return std::nullopt;
    }
  }
  if (ch == 0) return std::nullopt;
  return Key{ch, place.scan};
}

std::optional<Key> KeypadKeyCode(char cap, bool num_lock, Modifiers mods) {
  for (const KeypadKey& k : kKeypad) {
    if (k.cap != cap) continue;
    // Equal means cursor keys: Num Lock off without Shift, or on with it. Shift stays in mods for
    // the lookup, which does no harm as the cursor keys' shifted codes equal their plain ones.
    if (num_lock == mods.shift) return SpecialKeyCode(k.cursor, mods);
    if (mods.ctrl || mods.alt) return std::nullopt;
    return Key{uint8_t(k.cap), k.scan};
  }
  for (const KeypadOperator& k : kKeypadOperators) {
    if (k.cap != cap) continue;
    Key key = mods.alt ? k.alt : mods.ctrl ? k.ctrl : k.plain;
    if (key.scan == 0) return std::nullopt;
    return key;
  }
  return std::nullopt;
}

std::optional<Key> ChordKeyCode(char us, char layout, Modifiers mods) {
  // Where the US 'y' key types 'z', Ctrl gives the code of 'z', 26;44. A layout character outside
  // a-z falls back to the US one.
  char plain = (layout >= 'a' && layout <= 'z') ? layout : us;
  return CharKeyCode(uint8_t(plain), mods);
}

namespace {

// KeyByName's code; `mods` the prefixes read.
std::optional<Key> CodeByName(std::string_view name, Modifiers& mods) {
  // Prefixes; a lone "+" after them is the character itself.
  while (name.size() > 1) {
    // Six characters are enough to hold the longest prefix, "shift+".
    std::string head = text::AsciiLower(name.substr(0, std::min<size_t>(name.size(), 6)));
    // The size checks leave at least one character behind, so "ctrl++" becomes Ctrl with "+",
    // while a bare "ctrl+" is not stripped and matches no name.
    if (head.rfind("shift+", 0) == 0 && name.size() > 6) {
      mods.shift = true;
      name.remove_prefix(6);
    } else if (head.rfind("ctrl+", 0) == 0 && name.size() > 5) {
      mods.ctrl = true;
      name.remove_prefix(5);
    } else if (head.rfind("alt+", 0) == 0 && name.size() > 4) {
      mods.alt = true;
      name.remove_prefix(4);
    } else {
      break;
    }
  }
  if (name.size() == 1) {
    uint8_t ch = uint8_t(name[0]);
    // A blank (32) is refused here; it goes by the name "space".
    if (ch < 33 || ch > 126) return std::nullopt;
    if (mods.shift && !mods.ctrl && !mods.alt) {
      // The character its key gives with Shift on a US keyboard.
      KeyPlace place = kUsLayout[ch];
      // Looks for the shifted character with the same scan code: "shift+1" has scan 2 and becomes
      // '!'. One that is shifted already, as in "shift+!", stays as it is.
      if (!place.shifted) {
        for (int c = 33; c < 127; ++c) {
          if (kUsLayout[c].scan == place.scan && kUsLayout[c].shifted) {
            ch = uint8_t(c);
            break;
          }
        }
      }
    }
    return CharKeyCode(ch, mods);
  }
  std::string lower = text::AsciiLower(name);
  for (size_t k = 0; k < std::size(kSpecialKeys); ++k)
    if (lower == kSpecialKeys[k].name) return SpecialKeyCode(SpecialKey(k), mods);
  return std::nullopt;
}

}  // namespace

std::optional<Key> KeyByName(std::string_view name) {
  Modifiers mods;
  std::optional<Key> key = CodeByName(name, mods);
  // Set last, since the codes from the tables carry flags of 0.
  if (key) key->flags = KeyFlagsOf(mods);
  return key;
}

}  // namespace platform
