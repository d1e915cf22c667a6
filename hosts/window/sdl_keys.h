// SDL's key events as key presses (key_translator.h): SDL's scancodes are
// the keys' HID usages already, so only the modifiers and the layout's
// character need reading.
#pragma once

#include <SDL_events.h>

#include "hosts/core/key_translator.h"

namespace hosts {

KeyStroke PressOf(const SDL_KeyboardEvent& event);

}  // namespace hosts
