/*
 * Checks the tables that turn key names, special keys and characters into BIOS pairs of ASCII and
 * scan code, and the conversions between Unicode, UTF-8 and code page 437. The lookups answer with
 * an optional, where empty means that there is no such code. Some tests compare chosen values,
 * others sweep a whole range to find gaps, and none depends on another.
 */
#include "platform/hosts/keys.h"

#include <gtest/gtest.h>

namespace platform::hosts {
namespace {

// Ctrl+Q reads "17;16", ASCII first; an empty optional reads "dropped", so both outcomes compare
// as text.
std::string Show(std::optional<Key> k) {
  if (!k) return "dropped";
  return std::to_string(k->ascii) + ";" + std::to_string(k->scan);
}

struct NameCase {
  const char* name;
  std::optional<Key> key;
};

// Case does not matter in modifiers and in names such as "F2", but a single letter keeps its own:
// "a" and "A" differ in ASCII and share scan 30. A plus sign both joins and names a key, so "+" is
// a key, "ctrl++" is Ctrl with plus, which has no code, and "shift+" names nothing. F11 and F12
// stand apart from the rows of F1 to F10: F10 is 68, F11 is 133.
TEST(KeysTest, NamesGiveBiosCodes) {
  const NameCase cases[] = {
      {"f1", Key{0, 59}},          {"shift+f1", Key{0, 84}},
      {"ctrl+f1", Key{0, 94}},     {"alt+f1", Key{0, 104}},
      {"F2", Key{0, 60}},          {"f3", Key{0, 61}},
      {"f10", Key{0, 68}},         {"f11", Key{0, 133}},
      {"shift+f11", Key{0, 135}},  {"ctrl+f11", Key{0, 137}},
      {"alt+f11", Key{0, 139}},    {"f12", Key{0, 134}},
      {"shift+f12", Key{0, 136}},  {"ctrl+f12", Key{0, 138}},
      {"alt+f12", Key{0, 140}},    {"up", Key{0, 72}},
      {"down", Key{0, 80}},        {"left", Key{0, 75}},
      {"right", Key{0, 77}},       {"ctrl+left", Key{0, 115}},
      {"ctrl+right", Key{0, 116}}, {"home", Key{0, 71}},
      {"end", Key{0, 79}},         {"pgup", Key{0, 73}},
      {"pgdn", Key{0, 81}},        {"ins", Key{0, 82}},
      {"del", Key{0, 83}},         {"ctrl+pgup", Key{0, 132}},
      {"enter", Key{13, 28}},      {"ctrl+enter", Key{10, 28}},
      {"esc", Key{27, 1}},         {"backspace", Key{8, 14}},
      {"tab", Key{9, 15}},         {"shift+tab", Key{0, 15}},
      {"space", Key{32, 57}},      {"a", Key{'a', 30}},
      {"A", Key{'A', 30}},         {"shift+a", Key{'A', 30}},
      {"shift+1", Key{'!', 2}},    {"ctrl+a", Key{1, 30}},
      {"ctrl+Z", Key{26, 44}},     {"CTRL+c", Key{3, 46}},
      {"alt+x", Key{0, 45}},       {"alt+1", Key{0, 120}},
      {"alt+0", Key{0, 129}},      {"alt+-", Key{0, 130}},
      {"alt+=", Key{0, 131}},      {"ctrl+[", Key{27, 26}},
      {"+", Key{'+', 13}},         {"ctrl++", std::nullopt},
      {"#", Key{'#', 4}},          {"/", Key{'/', 53}},
      {"ctrl+alt+del", Key{0, 163}},  // Alt wins, as in the BIOS
      {"ctrl+1", std::nullopt},    {"f13", std::nullopt},
      {"shift+", std::nullopt},    {"", std::nullopt},
      {"enterx", std::nullopt},    {"\x80", std::nullopt},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(Show(KeyByName(c.name)), Show(c.key)) << "key '" << c.name << "'";
}

TEST(KeysTest, EveryFunctionKeyFollowsTheBiosRows) {
  for (int i = 0; i < 10; ++i) {
    // Relies on the enumerators from kF1 on being consecutive. Each row adds the same offset: for
    // F5, i is 4, giving 63 plain, 88 with Shift, 98 with Ctrl and 108 with Alt.
    auto key = SpecialKey(int(SpecialKey::kF1) + i);
    EXPECT_EQ(SpecialKeyCode(key, {})->scan, 59 + i);
    EXPECT_EQ(SpecialKeyCode(key, {.shift = true})->scan, 84 + i);
    EXPECT_EQ(SpecialKeyCode(key, {.ctrl = true})->scan, 94 + i);
    EXPECT_EQ(SpecialKeyCode(key, {.alt = true})->scan, 104 + i);
  }
}

TEST(KeysTest, CharacterKeysCarryTheirScanCodes) {
  // Every printable ASCII character has its US key; Ctrl gives 1-26 for
  // letters in either case.
  for (int c = 33; c < 127; ++c) {
    auto key = CharKeyCode(uint8_t(c), {});
    // Stops the test on an empty result, since the next lines dereference it.
    ASSERT_TRUE(key) << c;
    EXPECT_EQ(key->ascii, c);
    EXPECT_NE(key->scan, 0) << "no key for '" << char(c) << "'";
  }
  // Q is the 17th letter and its key has scan 16. Ctrl replaces the ASCII code, Alt sets it to 0
  // and leaves the scan to identify the key.
  EXPECT_EQ(Show(CharKeyCode('q', {.ctrl = true})), "17;16");
  EXPECT_EQ(Show(CharKeyCode('Q', {.ctrl = true})), "17;16");
  EXPECT_EQ(Show(CharKeyCode('Q', {.alt = true})), "0;16");
  EXPECT_EQ(Show(CharKeyCode(0x82, {})), "130;0");  // é typed: no key of its own
  // Alt leaves only the scan code, and this character has none, so nothing would be left to send.
  EXPECT_EQ(Show(CharKeyCode(0x82, {.alt = true})), "dropped");
}

// Two characters can share a code: sharp s and Greek beta both give 0xE1. The codes below 32 have
// pictures too, so U+263A gives 1. In the table -1 means no code, which no byte value can equal.
TEST(KeysTest, Cp437TableRoundTrip) {
  struct { uint32_t cp; int code; } cases[] = {
      {'A', 'A'}, {0x00E9, 0x82}, {0x00C7, 0x80}, {0x00FC, 0x81},
      {0x00DF, 0xE1}, {0x03B2, 0xE1}, {0x2591, 0xB0}, {0x2588, 0xDB},
      {0x00A0, 0xFF}, {0x25A0, 0xFE}, {0x263A, 1}, {0x2302, 127},
      {0x20AC, -1}, {0x4E00, -1},
  };
  for (auto c : cases) {
    auto got = UnicodeToCp437(c.cp);
    EXPECT_EQ(got ? int(*got) : -1, c.code) << std::hex << c.cp;
  }
  // Every code 128-255 is reachable.
  std::array<int, 256> hits{};
  // Covers the whole Basic Multilingual Plane. The check below asks for at least one hit, not
  // exactly one, because of shared codes such as 0xE1.
  for (uint32_t cp = 128; cp < 0x10000; ++cp)
    if (auto c = UnicodeToCp437(cp); c && *c >= 128) ++hits[*c];
  for (int c = 128; c < 256; ++c) EXPECT_GE(hits[size_t(c)], 1) << c;
}

// A bad byte costs only itself. In the stray-bytes case 0xFF cannot start a character, and 0xC3
// needs a continuation byte that "(" is not, so both go and "z(x" stays. The euro literal is split
// because a "b" directly after \xAC would be read as part of the hex escape.
TEST(KeysTest, Utf8ToCp437DropsWhatItCannotShow) {
  EXPECT_EQ(Utf8ToCp437("caf\xC3\xA9"), "caf\x82");
  EXPECT_EQ(Utf8ToCp437("\xE2\x96\x91x"), "\xB0x");
  EXPECT_EQ(Utf8ToCp437("a\xE2\x82\xAC" "b"), "ab");     // euro sign
  EXPECT_EQ(Utf8ToCp437("a\xC3"), "a");                  // cut off
  EXPECT_EQ(Utf8ToCp437("\xFFz\xC3(x"), "z(x");          // stray bytes
  EXPECT_EQ(Utf8ToCp437("\xF0\x9F\x98\x80!"), "!");      // outside the BMP
}

// Each code's character and back, for every code but 0 (shown blank);
// the UTF-8 of one-, two- and three-byte characters.
TEST(KeysTest, Cp437ToUtf8GivesTheCharactersShown) {
  // Starts at 1 because code 0 becomes a space, which comes back as 32.
  for (int c = 1; c < 256; ++c) {
    auto back = UnicodeToCp437(Cp437ToUnicode(uint8_t(c)));
    EXPECT_EQ(back ? int(*back) : -1, c) << c;
  }
  EXPECT_EQ(Cp437ToUnicode(0), uint32_t(' '));
  EXPECT_EQ(Cp437ToUtf8("caf\x82 \x01\xCD"), "caf\xC3\xA9 \xE2\x98\xBA\xE2\x95\x90");
  // Back and forth through UTF-8 must lose nothing, including 0x7F, which stands for U+2302 and
  // not for the control character.
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8("\x9C\xE3\x7F")), "\x9C\xE3\x7F");
}

}  // namespace
}  // namespace platform::hosts
