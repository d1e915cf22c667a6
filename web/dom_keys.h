// The browser's key codes (KeyboardEvent.code: "KeyA", "Digit1", "Enter",
// "NumpadAdd", ...), which name physical keys, as the keys' HID usages
// (hosts' key translator). The browser host's only key table.
#pragma once

#include <string_view>

#include "hosts/core/key_translator.h"

namespace web {

// kNone for a code of a key the PC keyboard lacks.
hosts::PhysicalKey PhysicalKeyOf(std::string_view code);

}  // namespace web
