// The PC keyboard's codes as the BIOS gives them: which character and scan
// code each key gives, alone and with Shift, Ctrl or Alt. Programs and
// tests name keys by these; a host turns its own keys into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace platform {

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
};

// The BIOS keyboard flags (key_flags) for these modifiers, which a host
// records with each key it makes (Shift as the left Shift).
uint8_t KeyFlagsOf(Modifiers mods);

// Keys that are not typed characters.
enum class SpecialKey {
  kEnter, kEsc, kBackspace, kTab, kSpace,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
};

// Each special key's name (as scripted input spells it) and its BIOS codes
// {character, scan} alone, with Shift, with Ctrl, with Alt. A scan of 0
// marks a combination the BIOS drops. In SpecialKey's order.
struct SpecialKeyCodes {
  std::string_view name;
  Key plain, shift, ctrl, alt;
};

inline constexpr SpecialKeyCodes kSpecialKeys[] = {
    {"enter", {13, 28}, {13, 28}, {10, 28}, {0, 28}},
    {"esc", {27, 1}, {27, 1}, {27, 1}, {0, 1}},
    {"backspace", {8, 14}, {8, 14}, {127, 14}, {0, 14}},
    {"tab", {9, 15}, {0, 15}, {0, 148}, {0, 165}},
    {"space", {32, 57}, {32, 57}, {32, 57}, {32, 57}},
    {"f1", {0, 59}, {0, 84}, {0, 94}, {0, 104}},
    {"f2", {0, 60}, {0, 85}, {0, 95}, {0, 105}},
    {"f3", {0, 61}, {0, 86}, {0, 96}, {0, 106}},
    {"f4", {0, 62}, {0, 87}, {0, 97}, {0, 107}},
    {"f5", {0, 63}, {0, 88}, {0, 98}, {0, 108}},
    {"f6", {0, 64}, {0, 89}, {0, 99}, {0, 109}},
    {"f7", {0, 65}, {0, 90}, {0, 100}, {0, 110}},
    {"f8", {0, 66}, {0, 91}, {0, 101}, {0, 111}},
    {"f9", {0, 67}, {0, 92}, {0, 102}, {0, 112}},
    {"f10", {0, 68}, {0, 93}, {0, 103}, {0, 113}},
    {"f11", {0, 133}, {0, 135}, {0, 137}, {0, 139}},
    {"f12", {0, 134}, {0, 136}, {0, 138}, {0, 140}},
    {"up", {0, 72}, {0, 72}, {0, 141}, {0, 152}},
    {"down", {0, 80}, {0, 80}, {0, 145}, {0, 160}},
    {"left", {0, 75}, {0, 75}, {0, 115}, {0, 155}},
    {"right", {0, 77}, {0, 77}, {0, 116}, {0, 157}},
    {"home", {0, 71}, {0, 71}, {0, 119}, {0, 151}},
    {"end", {0, 79}, {0, 79}, {0, 117}, {0, 159}},
    {"pgup", {0, 73}, {0, 73}, {0, 132}, {0, 153}},
    {"pgdn", {0, 81}, {0, 81}, {0, 118}, {0, 161}},
    {"ins", {0, 82}, {0, 82}, {0, 146}, {0, 162}},
    {"del", {0, 83}, {0, 83}, {0, 147}, {0, 163}},
};
static_assert(std::size(kSpecialKeys) == size_t(SpecialKey::kDel) + 1);

// The code of a special key pressed alone (F2 = 0;60, Enter = 13;28).
constexpr Key KeyOf(SpecialKey key) { return kSpecialKeys[size_t(key)].plain; }
// The same as the key read gives it (F2: "\0<").
inline std::string KeyReadOf(SpecialKey key) { return KeyString(KeyOf(key)); }

// The BIOS code of a special key with modifiers (for example F2 = 0;60,
// Shift+F2 = 0;85, Ctrl+F2 = 0;95, Alt+F2 = 0;105); nullopt for a
// combination the BIOS drops.
std::optional<Key> SpecialKeyCode(SpecialKey key, Modifiers mods);

// The BIOS code of a character key (a code page 437 character as typed,
// already shifted) with Ctrl or Alt: Ctrl+letter gives codes 1-26, Alt+letter
// or Alt+digit gives 0 and the scan code. Without Ctrl and Alt the character
// itself, with the scan code of its key on a US keyboard.
std::optional<Key> CharKeyCode(uint8_t ch, Modifiers mods);

// A key of the numeric keypad, named by its cap: '0'-'9' but '5', '.', and
// the operators '*' '-' '+' '/'; 0 for a key that is not one of these.
// Hosts map their own key names to caps; the codes are the BIOS's.
//
// The code of keypad key `cap`: a digit key gives its digit and scan when
// Num Lock is on (Shift inverts it) and neither Ctrl nor Alt is held, else
// the cursor key it doubles as; an operator its own code, with Ctrl or Alt
// the extended one. nullopt: the key gives nothing (the host still takes it).
std::optional<Key> KeypadKeyCode(char cap, bool num_lock, Modifiers mods);

// The code of a character key chorded with Ctrl or Alt: `us` is what the key
// types alone on a US keyboard, `layout` what it types alone on the user's.
// Letters follow the layout; other keys their place on the keyboard.
std::optional<Key> ChordKeyCode(char us, char layout, Modifiers mods);

// Names used by scripted input: the special keys' names (kSpecialKeys), or
// one printable character; optionally prefixed by shift+ ctrl+ alt+ (any
// order, any case). The key carries the flags of its prefixes.
std::optional<Key> KeyByName(std::string_view name);

}  // namespace platform
