// The keys the designer acts on, as the BIOS key read gives them (one
// character, or code 0 and the scan code), and the keyboard flags it reads
// with them: the key read gives an arrow the same code with Shift and
// without, and Ctrl+Z with Shift too.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace designer::keys {

using namespace std::string_view_literals;

inline constexpr std::string_view kEsc = "\x1b"sv;
inline constexpr std::string_view kEnter = "\r"sv;
inline constexpr std::string_view kBackspace = "\b"sv;
inline constexpr std::string_view kTab = "\t"sv;
inline constexpr std::string_view kShiftTab = "\0\x0f"sv;
inline constexpr std::string_view kF2 = "\0<"sv;  // scan 60
inline constexpr std::string_view kF3 = "\0="sv;  // scan 61
inline constexpr std::string_view kF4 = "\0>"sv;  // scan 62
inline constexpr std::string_view kUp = "\0H"sv;     // scan 72
inline constexpr std::string_view kDown = "\0P"sv;   // scan 80
inline constexpr std::string_view kLeft = "\0K"sv;   // scan 75
inline constexpr std::string_view kRight = "\0M"sv;  // scan 77
inline constexpr std::string_view kPageUp = "\0I"sv;    // scan 73
inline constexpr std::string_view kPageDown = "\0Q"sv;  // scan 81
inline constexpr std::string_view kDelete = "\0S"sv;    // scan 83
inline constexpr std::string_view kCtrlD = "\x04"sv;
inline constexpr std::string_view kCtrlY = "\x19"sv;
inline constexpr std::string_view kCtrlZ = "\x1a"sv;  // with Shift: redo

// Letters, taken in either case (Shift turns a property back): the grid's
// snap; the next object (as Tab, where a browser keeps Tab); a button's
// pressed look and outline; a window's fill, caption colour, shadow and
// title style.
inline constexpr char kSnap = 'g';
inline constexpr char kNext = 'n';
inline constexpr char kPressed = 'p';
inline constexpr char kOutline = 'o';
inline constexpr char kFill = 'f';
inline constexpr char kCaptionColour = 'c';
inline constexpr char kShadow = 's';
inline constexpr char kStyle = 't';

// Shift held when the key was pressed (Machine::KeyFlags).
constexpr bool Shifted(uint8_t flags) {
  return (flags & platform::key_flags::kShift) != 0;
}

}  // namespace designer::keys
