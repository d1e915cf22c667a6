/*
 * Checks how key names and characters turn into the ASCII and scan code pairs of the PC BIOS, with
 * nullopt for a combination that gives no key. Most expectations go through Show, so both sides
 * are compared as text such as 17;16 and a mismatch prints readable codes. Keyboard flags are
 * tested apart from the codes, because two keys that differ in their flags alone compare equal.
 */
#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include "tests/support/print.h"

namespace platform {
namespace {

// The word for an empty result can't be mistaken for a real key, whose text is two numbers.
std::string Show(std::optional<Key> k) {
  if (!k) return "dropped";
  return test_support::KeyText(*k);
}

struct NameCase {
  const char* name;
  std::optional<Key> key;
};

TEST(KeysTest, NamesGiveBiosCodes) {
  // Alt and function keys have ASCII 0 and are told apart by scan code alone, while Ctrl with a
  // letter gives its place in the alphabet: ctrl+Z is 26.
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

// A named key carries the keyboard flags of its prefixes: the editor's
// Shift+arrows and Ctrl+Shift+Z give the same codes as without Shift.
TEST(KeysTest, NamesCarryTheirFlags) {
  // An upper-case name gives the capital's code but no Shift flag; only a written prefix sets one.
  const struct {
    const char* name;
    uint8_t flags;
  } cases[] = {
      {"left", 0},
      {"shift+left", key_flags::kLeftShift},
      {"ctrl+shift+z", key_flags::kCtrl | key_flags::kLeftShift},
      {"alt+x", key_flags::kAlt},
      {"ctrl+alt+del", key_flags::kCtrl | key_flags::kAlt},
      {"A", 0},
  };
  // The result is dereferenced unchecked, so a name added here must be one that resolves.
  for (const auto& c : cases) EXPECT_EQ(KeyByName(c.name)->flags, c.flags) << c.name;
  // Equality leaves the flags out: these two differ in kLeftShift and still match.
  EXPECT_EQ(KeyByName("shift+left"), KeyByName("left"));  // the same code
  EXPECT_EQ(KeyByName("ctrl+shift+z"), KeyByName("ctrl+z"));
}

TEST(KeysTest, EveryFunctionKeyFollowsTheBiosRows) {
  // F11 and F12 lie outside these rows, at 133 to 140. For i = 9, F10 gives 68, 93, 103 and 113.
  for (int i = 0; i < 10; ++i) {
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
    ASSERT_TRUE(key) << c;
    EXPECT_EQ(key->ascii, c);
    EXPECT_NE(key->scan, 0) << "no key for '" << char(c) << "'";
  }
  EXPECT_EQ(Show(CharKeyCode('q', {.ctrl = true})), "17;16");
  EXPECT_EQ(Show(CharKeyCode('Q', {.ctrl = true})), "17;16");
  EXPECT_EQ(Show(CharKeyCode('Q', {.alt = true})), "0;16");
  EXPECT_EQ(Show(CharKeyCode(0x82, {})), "130;0");  // é typed: no key of its own
  // Alt leaves nothing but a scan code to report, and this character has none.
  EXPECT_EQ(Show(CharKeyCode(0x82, {.alt = true})), "dropped");
}

}  // namespace
}  // namespace platform
