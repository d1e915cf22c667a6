// The browser's key codes and SDL's scancodes name the same physical keys:
// every key the PC keyboard has, by both tables.
#include "web/dom_keys.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace hosts {
namespace {

// Looks up browser key codes by name and requires the result to equal, as a plain integer, SDL's
// scancode for the same key. The match must be on the whole string: a known prefix with too much
// or too little after it, such as KeyAA or Digit, has to give kNone, as the empty string does.
TEST(DomKeysTest, EachCodeIsTheKeySdlNames) {
  // Families are sampled at their ends and around 0, where arithmetic on the last character could
  // slip. SDL numbers the digits 1 to 9 as 30 to 38 and puts 0 after them at 39, so Digit0 is not
  // one below Digit1; the keypad does the same with 89 to 97 and 98.
  struct { const char* code; SDL_Scancode sdl; } cases[] = {
      {"KeyA", SDL_SCANCODE_A}, {"KeyM", SDL_SCANCODE_M},
      {"KeyZ", SDL_SCANCODE_Z}, {"Digit1", SDL_SCANCODE_1},
      {"Digit9", SDL_SCANCODE_9}, {"Digit0", SDL_SCANCODE_0},
      {"Enter", SDL_SCANCODE_RETURN}, {"Escape", SDL_SCANCODE_ESCAPE},
      {"Backspace", SDL_SCANCODE_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB},
      {"Space", SDL_SCANCODE_SPACE}, {"Minus", SDL_SCANCODE_MINUS},
      {"Equal", SDL_SCANCODE_EQUALS},
      {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
      {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
      {"Backslash", SDL_SCANCODE_BACKSLASH},
      {"Semicolon", SDL_SCANCODE_SEMICOLON}, {"Quote", SDL_SCANCODE_APOSTROPHE},
      {"Backquote", SDL_SCANCODE_GRAVE}, {"Comma", SDL_SCANCODE_COMMA},
      {"Period", SDL_SCANCODE_PERIOD}, {"Slash", SDL_SCANCODE_SLASH},
      {"F1", SDL_SCANCODE_F1}, {"F10", SDL_SCANCODE_F10},
      {"F12", SDL_SCANCODE_F12}, {"Insert", SDL_SCANCODE_INSERT},
      {"Home", SDL_SCANCODE_HOME}, {"PageUp", SDL_SCANCODE_PAGEUP},
      {"Delete", SDL_SCANCODE_DELETE}, {"End", SDL_SCANCODE_END},
      {"PageDown", SDL_SCANCODE_PAGEDOWN}, {"ArrowRight", SDL_SCANCODE_RIGHT},
      {"ArrowLeft", SDL_SCANCODE_LEFT}, {"ArrowDown", SDL_SCANCODE_DOWN},
      {"ArrowUp", SDL_SCANCODE_UP}, {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
      {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
      {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
      {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER}, {"Numpad1", SDL_SCANCODE_KP_1},
      {"Numpad5", SDL_SCANCODE_KP_5}, {"Numpad9", SDL_SCANCODE_KP_9},
      {"Numpad0", SDL_SCANCODE_KP_0},
      {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
      {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
  };
  // The two sides are different enum types, so both are cast to int.
  for (const auto& c : cases)
    EXPECT_EQ(int(web::PhysicalKeyOf(c.code)), int(c.sdl)) << c.code;
  // Keys the PC lacks, and what is no code.
  for (const char* code :
       {"MetaLeft", "CapsLock", "KeyAA", "Digit", "F13", "", "Numpad"})
    EXPECT_EQ(web::PhysicalKeyOf(code), PhysicalKey::kNone) << code;
}

}  // namespace
}  // namespace hosts
