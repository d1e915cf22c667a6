#include "platform/hosts/keys.h"

#include <array>
#include <cctype>

namespace platform {

namespace {

// BIOS codes of the special keys: {character, scan} alone, with Shift, with
// Ctrl, with Alt. A scan of 0 marks a combination the BIOS drops.
struct SpecialCodes {
  Key plain, shift, ctrl, alt;
};

constexpr Key K(uint8_t ascii, uint8_t scan) { return Key{ascii, scan}; }
constexpr Key X(uint8_t scan) { return Key{0, scan}; }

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
static_assert(std::size(kSpecial) == size_t(SpecialKey::kDel) + 1);

// Where a printable ASCII character sits on a US keyboard: the scan code of
// its key and whether Shift is needed for it.
struct KeyPlace {
  uint8_t scan = 0;
  bool shifted = false;
};

constexpr std::array<KeyPlace, 128> MakeUsLayout() {
  std::array<KeyPlace, 128> t{};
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

// Code page 437, codes 128-255.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The pictures of codes 1-31 and 127.
constexpr uint16_t kCp437Low[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint16_t kCp437House = 0x2302;

// Look-alikes that have no code of their own.
struct Alias {
  uint32_t code_point;
  uint8_t cp437;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // beta: the sharp s doubles as it
    {0x03BC, 0xE6},  // mu: the micro sign
    {0x2126, 0xEA},  // ohm sign: omega
    {0x2211, 0xE4},  // n-ary sum: sigma
    {0x2205, 0xED},  // empty set: phi
    {0x2208, 0xEE},  // element of: epsilon
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(uint8_t(c)));
  return out;
}

struct KeyName {
  const char* name;
  SpecialKey key;
};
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

std::optional<Key> SpecialKeyCode(SpecialKey key, Modifiers mods) {
  const SpecialCodes& c = kSpecial[size_t(key)];
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  Key k = mods.alt ? c.alt : mods.ctrl ? c.ctrl : mods.shift ? c.shift : c.plain;
  if (k.scan == 0) return std::nullopt;
  return k;
}

std::optional<Key> CharKeyCode(uint8_t ch, Modifiers mods) {
  KeyPlace place = ch < 128 ? kUsLayout[ch] : KeyPlace{};
  if (mods.alt) {
    if (place.scan == 0) return std::nullopt;
    if (place.scan == 57) return Key{32, 57};  // Alt+Space gives a blank
    if (place.scan >= 2 && place.scan <= 13)  // digit row: 0;120-131
      return Key{0, uint8_t(place.scan + 118)};
    return Key{0, place.scan};
  }
  if (mods.ctrl) {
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

std::optional<Key> KeyByName(std::string_view name) {
  Modifiers mods;
  // Prefixes; a lone "+" after them is the character itself.
  while (name.size() > 1) {
    std::string head = Lower(name.substr(0, std::min<size_t>(name.size(), 6)));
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
    if (ch < 33 || ch > 126) return std::nullopt;
    if (mods.shift && !mods.ctrl && !mods.alt) {
      // The character its key gives with Shift on a US keyboard.
      KeyPlace place = kUsLayout[ch];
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
  std::string lower = Lower(name);
  for (const KeyName& k : kKeyNames)
    if (lower == k.name) return SpecialKeyCode(k.key, mods);
  return std::nullopt;
}

std::optional<uint8_t> UnicodeToCp437(uint32_t code_point) {
  if (code_point < 128) return uint8_t(code_point);
  for (int i = 0; i < 128; ++i)
    if (kCp437High[i] == code_point) return uint8_t(128 + i);
  for (int i = 1; i < 32; ++i)
    if (kCp437Low[i] == code_point) return uint8_t(i);
  if (code_point == kCp437House) return uint8_t(127);
  for (const Alias& a : kAliases)
    if (a.code_point == code_point) return a.cp437;
  return std::nullopt;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    uint8_t b = uint8_t(utf8[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
              : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= utf8.size()) {
      ++i;  // a stray or cut-off byte
      continue;
    }
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      uint8_t c = uint8_t(utf8[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = cp << 6 | (c & 0x3F);
    }
    if (!ok) {
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    if (auto c = UnicodeToCp437(cp)) out.push_back(char(*c));
  }
  return out;
}

}  // namespace platform
