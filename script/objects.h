// The two objects a script places: a window (the BOX command) and a button
// (the BUTTON command), each as its command's argument items in order. The
// reading, the drawing (widgets/objects.h) and the record all come from one
// description, so a program cannot draw one thing and write another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/item_reader.h"

namespace script {

inline constexpr std::string_view kWindowCommand = "BOX";
inline constexpr std::string_view kButtonCommand = "BUTTON";

// The arguments of DrawWindow.
struct Window {
  int16_t fill = 0;
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string caption;
  int16_t caption_color = 0, caption_reserved = 0, caption_shadow = 0;
  int16_t style = 0;
  bool operator==(const Window&) const = default;
};

// The arguments of DrawButton.
struct Button {
  int16_t x = 0, y = 0;
  int16_t pressed = 0;
  std::string caption;
  int16_t outline = 0;
  bool operator==(const Button&) const = default;
};

// The argument items after the command item, in order: each number by
// `integer()` (an int16_t), the caption by `text()` (a std::string).
template <class Integer, class Text>
Window ReadWindowWith(Integer integer, Text text) {
  Window w;
  w.fill = integer();
  w.x1 = integer();
  w.y1 = integer();
  w.x2 = integer();
  w.y2 = integer();
  w.caption = text();
  w.caption_color = integer();
  w.caption_reserved = integer();
  w.caption_shadow = integer();
  w.style = integer();
  return w;
}
template <class Integer, class Text>
Button ReadButtonWith(Integer integer, Text text) {
  Button b;
  b.x = integer();
  b.y = integer();
  b.pressed = integer();
  b.caption = text();
  b.outline = integer();
  return b;
}

// The same, straight from the reader. A read that fails throws
// ScriptFailure, as the reader's reads do.
Window ReadWindow(ItemReader& reader);
Button ReadButton(ItemReader& reader);

// The command line, then one line per argument item (BOX: eleven lines,
// BUTTON: six). Throws std::invalid_argument for a caption of form
// CaptionForm::kRefused.
std::string Record(const Window& window);
std::string Record(const Button& button);

}  // namespace script
