// The PC keyboard as a host sees it: which character and scan code each key
// gives, alone and with Shift, Ctrl or Alt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace platform::hosts {

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
};

// The BIOS keyboard flags (platform::key_flags) for these modifiers, which
// a host records with each key it makes (Shift as the left Shift).
uint8_t KeyFlagsOf(Modifiers mods);

// Keys that are not typed characters.
enum class SpecialKey {
  kEnter, kEsc, kBackspace, kTab, kSpace,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
};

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

// Names used by scripted input: enter esc backspace tab space f1..f12 up down
// left right home end pgup pgdn ins del, or one printable character;
// optionally prefixed by shift+ ctrl+ alt+ (any order, any case). The key
// carries the flags of its prefixes.
std::optional<Key> KeyByName(std::string_view name);

}  // namespace platform::hosts
