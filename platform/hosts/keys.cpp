/*
 * Works out the character and scan code a PC BIOS gives for a key, from constant tables and a few
 * arithmetic rules. SpecialKeyCode and CharKeyCode do the basic lookups; KeypadKeyCode and
 * ChordKeyCode first decide which key or character is meant and then use them. KeyByName parses a
 * scripted name and ends in the same two lookups. In the results a character of 0 marks an
 * extended code told apart by its scan, and nullopt means the key gives nothing. Only KeyByName
 * fills in the flags; other callers add them with KeyFlagsOf.
 */
#include "platform/hosts/keys.h"

#include <array>
#include <cctype>

#include "text/ascii.h"

namespace platform::hosts {

namespace {

// BIOS codes of the special keys: {character, scan} alone, with Shift, with
// Ctrl, with Alt. A scan of 0 marks a combination the BIOS drops.
struct SpecialCodes {
  Key plain, shift, ctrl, alt;
};

constexpr Key K(uint8_t ascii, uint8_t scan) { return Key{ascii, scan}; }
constexpr Key X(uint8_t scan) { return Key{0, scan}; }

// SpecialKeyCode indexes this table with the enum's value, so the rows must stand in the order of
// SpecialKey.
constexpr SpecialCodes kSpecial[] = {
    /* kEnter */ {K(13, 28), K(13, 28), K(10, 28), X(28)},
    /* kEsc */ {K(27, 1), K(27, 1), K(27, 1), X(1)},
    /* kBackspace */ {K(8, 14), K(8, 14), K(127, 14), X(14)},
    /* kTab */ {K(9, 15), X(15), X(148), X(165)},
    /* kSpace */ {K(32, 57), K(32, 57), K(32, 57), K(32, 57)},
    /* kF1..kF10 */
    {X(59), X(84), X(94), X(104)},
    {X(60), X(85), X(95), X(105)},
    {X(61), X(86), X(96), X(106)},
    {X(62), X(87), X(97), X(107)},
    {X(63), X(88), X(98), X(108)},
    {X(64), X(89), X(99), X(109)},
    {X(65), X(90), X(100), X(110)},
    {X(66), X(91), X(101), X(111)},
    {X(67), X(92), X(102), X(112)},
    {X(68), X(93), X(103), X(113)},
    /* kF11 */ {X(133), X(135), X(137), X(139)},
    /* kF12 */ {X(134), X(136), X(138), X(140)},
    /* kUp */ {X(72), X(72), X(141), X(152)},
    /* kDown */ {X(80), X(80), X(145), X(160)},
    /* kLeft */ {X(75), X(75), X(115), X(155)},
    /* kRight */ {X(77), X(77), X(116), X(157)},
    /* kHome */ {X(71), X(71), X(119), X(151)},
    /* kEnd */ {X(79), X(79), X(117), X(159)},
    /* kPgUp */ {X(73), X(73), X(132), X(153)},
    /* kPgDn */ {X(81), X(81), X(118), X(161)},
    /* kIns */ {X(82), X(82), X(146), X(162)},
    /* kDel */ {X(83), X(83), X(147), X(163)},
};
// Catches a missing or extra row as long as kDel stays the last enumerator; it cannot notice two
// rows that are swapped.
static_assert(std::size(kSpecial) == size_t(SpecialKey::kDel) + 1);

// Where a printable ASCII character sits on a US keyboard: the scan code of
// its key and whether Shift is needed for it.
struct KeyPlace {
  // 0 means no US key types the character; entries that MakeUsLayout does not fill stay that way.
  uint8_t scan = 0;
  bool shifted = false;
};

constexpr std::array<KeyPlace, 128> MakeUsLayout() {
  std::array<KeyPlace, 128> t{};
  // Neighbouring keys have consecutive scan codes, so a row needs only its first one: 'e' is third
  // in the row from 16 and gets 18, as does 'E'. Both strings must be equally long, since the loop
  // ends with `plain` and reads `shifted` at the same index.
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
constexpr std::array<KeyPlace, 128> kUsLayout = MakeUsLayout();

// Keypad digit keys: the cursor key they double as, the digit and its scan.
struct KeypadKey {
  char cap;
  SpecialKey cursor;
  uint8_t scan;
};
// There is no row for '5', so KeypadKeyCode gives nullopt for it.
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

struct KeyName {
  const char* name;
  SpecialKey key;
};
// Names must be lower case here, because CodeByName lowers the given name before it compares.
constexpr KeyName kKeyNames[] = {
    {"enter", SpecialKey::kEnter}, {"esc", SpecialKey::kEsc},
    {"backspace", SpecialKey::kBackspace}, {"tab", SpecialKey::kTab},
    {"space", SpecialKey::kSpace}, {"f1", SpecialKey::kF1},
    {"f2", SpecialKey::kF2}, {"f3", SpecialKey::kF3},
    {"f4", SpecialKey::kF4}, {"f5", SpecialKey::kF5},
    {"f6", SpecialKey::kF6}, {"f7", SpecialKey::kF7},
    {"f8", SpecialKey::kF8}, {"f9", SpecialKey::kF9},
    {"f10", SpecialKey::kF10}, {"f11", SpecialKey::kF11},
    {"f12", SpecialKey::kF12}, {"up", SpecialKey::kUp},
    {"down", SpecialKey::kDown}, {"left", SpecialKey::kLeft},
    {"right", SpecialKey::kRight}, {"home", SpecialKey::kHome},
    {"end", SpecialKey::kEnd}, {"pgup", SpecialKey::kPgUp},
    {"pgdn", SpecialKey::kPgDn}, {"ins", SpecialKey::kIns},
    {"del", SpecialKey::kDel},
};

}  // namespace

uint8_t KeyFlagsOf(Modifiers mods) {
  return uint8_t((mods.shift ? key_flags::kLeftShift : 0) |
                 (mods.ctrl ? key_flags::kCtrl : 0) |
                 (mods.alt ? key_flags::kAlt : 0));
}

std::optional<Key> SpecialKeyCode(SpecialKey key, Modifiers mods) {
  const SpecialCodes& c = kSpecial[size_t(key)];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  Key k = mods.alt ? c.alt : mods.ctrl ? c.ctrl : mods.shift ? c.shift : c.plain;
  if (k.scan == 0) return std::nullopt;
  return k;
}

// Alt is tested before Ctrl, so Alt wins when both are held. Shift is not looked at: `ch` must
// already be the shifted character.
std::optional<Key> CharKeyCode(uint8_t ch, Modifiers mods) {
  KeyPlace place = ch < 128 ? kUsLayout[ch] : KeyPlace{};
  if (mods.alt) {
    if (place.scan == 0) return std::nullopt;
    if (place.scan == 57) return Key{32, 57};  // Alt+Space gives a blank
    // Adding 118 maps scan 2 (the 1 key) to 120 and scan 13 (the = key) to 131. Shifted characters
    // share their key's scan, so '!' with Alt gives 120 as well.
    if (place.scan >= 2 && place.scan <= 13)  // digit row: 0;120-131
      return Key{0, uint8_t(place.scan + 118)};
    return Key{0, place.scan};
  }
  if (mods.ctrl) {
    // Setting bit 0x20 folds upper case to lower: 'C' becomes 'c', and 99 - 97 + 1 gives 3, with
    // scan 46.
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
  // Character 0 is kept for extended codes, so it cannot be a typed character.
  if (ch == 0) return std::nullopt;
  // Characters from 128 up have no place on the US layout and go out with scan 0.
  return Key{ch, place.scan};
}

std::optional<Key> KeypadKeyCode(char cap, bool num_lock, Modifiers mods) {
  for (const KeypadKey& k : kKeypad) {
    if (k.cap != cap) continue;
    // Equal means cursor key: Num Lock off without Shift, or on with Shift. With Num Lock on, '7'
    // gives character 55 and scan 71; adding Shift gives Home, 0;71. In the digit state Ctrl or
    // Alt yields nothing.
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

// A French layout types 'a' on the US Q key, so Alt there gives 0;30, the scan of A. A key whose
// layout character is not a letter falls back to `us`: Alt with the key at the US ';' place gives
// 0;39.
std::optional<Key> ChordKeyCode(char us, char layout, Modifiers mods) {
  char plain = (layout >= 'a' && layout <= 'z') ? layout : us;
  return CharKeyCode(uint8_t(plain), mods);
}

namespace {

// KeyByName's code; `mods` the prefixes read.
std::optional<Key> CodeByName(std::string_view name, Modifiers& mods) {
  // Prefixes; a lone "+" after them is the character itself.
  while (name.size() > 1) {
    // Six characters cover the longest prefix, "shift+". Each size test demands something after
    // the prefix, so "ctrl++" leaves "+", while a bare "ctrl+" is not stripped and ends as an
    // unknown name.
    std::string head = text::AsciiLower(name.substr(0, std::min<size_t>(name.size(), 6)));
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
    // A blank is refused here; scripts write it as "space".
    if (ch < 33 || ch > 126) return std::nullopt;
    if (mods.shift && !mods.ctrl && !mods.alt) {
      // The character its key gives with Shift on a US keyboard.
      KeyPlace place = kUsLayout[ch];
      // "shift+1" finds scan 2 unshifted, and the search for the shifted character on that scan
      // yields '!'. A character that already needs Shift, such as 'A', is kept.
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
  for (const KeyName& k : kKeyNames)
    if (lower == k.name) return SpecialKeyCode(k.key, mods);
  return std::nullopt;
}

}  // namespace

std::optional<Key> KeyByName(std::string_view name) {
  Modifiers mods;
  std::optional<Key> key = CodeByName(name, mods);
  // Flags come from the prefixes alone: "shift+a" and "A" both give character 65, but only the
  // first carries the Shift flag.
  if (key) key->flags = KeyFlagsOf(mods);
  return key;
}

}  // namespace platform::hosts
