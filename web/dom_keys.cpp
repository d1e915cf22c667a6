/*
 * Turns a browser key code into a physical key in two stages. Letters and the digits 1 to 9, in
 * the main row and on the numpad, are computed: Offset finds the place in the run and At adds it
 * to the run's first key. Other codes are looked up by exact name in a table, and a code found in
 * neither gives kNone.
 */
#include "web/dom_keys.h"

namespace web {

using hosts::PhysicalKey;

namespace {

// `code` is `prefix` and one character from `first` to `last`: its offset.
int Offset(std::string_view code, std::string_view prefix, char first,
           char last) {
  // The exact length keeps longer names out: "NumpadAdd" is no "Numpad" digit. It also means that
  // code has at least one character when back() reads it.
  if (code.size() != prefix.size() + 1 ||
      code.substr(0, prefix.size()) != prefix)
    return -1;
  char c = code.back();
  return c >= first && c <= last ? c - first : -1;
}

// Needs the enumerators from first on to be consecutive: "KeyC" has offset 2 and so gives kA + 2.
PhysicalKey At(PhysicalKey first, int offset) {
  return PhysicalKey(uint16_t(int(first) + offset));
}

}  // namespace

PhysicalKey PhysicalKeyOf(std::string_view code) {
  if (int i = Offset(code, "Key", 'A', 'Z'); i >= 0)
    return At(PhysicalKey::kA, i);
  // Starts at 1 because HID usages place 0 after 9; "Digit0" yields -1 here and is found in the
  // table.
  if (int i = Offset(code, "Digit", '1', '9'); i >= 0)
    return At(PhysicalKey::k1, i);
  if (int i = Offset(code, "Numpad", '1', '9'); i >= 0)
    return At(PhysicalKey::kNumpad1, i);
  struct Entry {
    std::string_view code;
    PhysicalKey key;
  };
  static constexpr Entry kKeys[] = {
      {"Digit0", PhysicalKey::k0},
      {"Enter", PhysicalKey::kEnter},
      {"Escape", PhysicalKey::kEscape},
      {"Backspace", PhysicalKey::kBackspace},
      {"Tab", PhysicalKey::kTab},
      {"F1", PhysicalKey::kF1},
      {"F2", PhysicalKey::kF2},
      {"F3", PhysicalKey::kF3},
      {"F4", PhysicalKey::kF4},
      {"F5", PhysicalKey::kF5},
      {"F6", PhysicalKey::kF6},
      {"F7", PhysicalKey::kF7},
      {"F8", PhysicalKey::kF8},
      {"F9", PhysicalKey::kF9},
      {"F10", PhysicalKey::kF10},
      {"F11", PhysicalKey::kF11},
      {"F12", PhysicalKey::kF12},
      {"Space", PhysicalKey::kSpace},
      {"Minus", PhysicalKey::kMinus},
      {"Equal", PhysicalKey::kEqual},
      {"BracketLeft", PhysicalKey::kBracketLeft},
      {"BracketRight", PhysicalKey::kBracketRight},
      {"Backslash", PhysicalKey::kBackslash},
      {"Semicolon", PhysicalKey::kSemicolon},
      {"Quote", PhysicalKey::kQuote},
      {"Backquote", PhysicalKey::kBackquote},
      {"Comma", PhysicalKey::kComma},
      {"Period", PhysicalKey::kPeriod},
      {"Slash", PhysicalKey::kSlash},
      {"Insert", PhysicalKey::kInsert},
      {"Home", PhysicalKey::kHome},
      {"PageUp", PhysicalKey::kPageUp},
      {"Delete", PhysicalKey::kDelete},
      {"End", PhysicalKey::kEnd},
      {"PageDown", PhysicalKey::kPageDown},
      {"ArrowRight", PhysicalKey::kRight},
      {"ArrowLeft", PhysicalKey::kLeft},
      {"ArrowDown", PhysicalKey::kDown},
      {"ArrowUp", PhysicalKey::kUp},
      {"NumpadDivide", PhysicalKey::kNumpadDivide},
      {"NumpadMultiply", PhysicalKey::kNumpadMultiply},
      {"NumpadSubtract", PhysicalKey::kNumpadSubtract},
      {"NumpadAdd", PhysicalKey::kNumpadAdd},
      {"NumpadEnter", PhysicalKey::kNumpadEnter},
      {"Numpad0", PhysicalKey::kNumpad0},
      {"NumpadDecimal", PhysicalKey::kNumpadDecimal},
      {"IntlBackslash", PhysicalKey::kIntlBackslash},
  };
  for (const Entry& e : kKeys)
    if (e.code == code) return e.key;
  // An empty code ends here too, as it fits no prefix and no entry.
  return PhysicalKey::kNone;
}

}  // namespace web
