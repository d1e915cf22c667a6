// The two objects a script places: a window (the BOX command) and a button
// (the BUTTON command), each as its command's argument items in order. The
// reading, the drawing (widgets/objects.h) and the record all go through
// one list of each object's fields, so a program cannot draw one thing and
// write another.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "script/commands.h"
#include "script/item_reader.h"

namespace script {

// The arguments of DrawWindow.
struct Window {
  static constexpr Command kCommand = Command::kBox;
  int16_t fill = 0;
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string caption;
  int16_t caption_color = 0, caption_reserved = 0, caption_shadow = 0;
  int16_t style = 0;
  bool operator==(const Window&) const = default;
};

// The arguments of DrawButton.
struct Button {
  static constexpr Command kCommand = Command::kButton;
  int16_t x = 0, y = 0;
  int16_t pressed = 0;
  std::string caption;
  int16_t outline = 0;
  bool operator==(const Button&) const = default;
};

inline constexpr std::string_view kWindowCommand = CommandName(Window::kCommand);
inline constexpr std::string_view kButtonCommand = CommandName(Button::kCommand);

// The fields of `object` (a Window or a Button, const or not) in the order
// of its command's argument items, as a tuple of references: numbers are
// int16_t, the caption a std::string.
template <class Object>
  requires std::same_as<std::remove_const_t<Object>, Window>
constexpr auto Fields(Object& w) {
  return std::tie(w.fill, w.x1, w.y1, w.x2, w.y2, w.caption, w.caption_color,
                  w.caption_reserved, w.caption_shadow, w.style);
}
template <class Object>
  requires std::same_as<std::remove_const_t<Object>, Button>
constexpr auto Fields(Object& b) {
  return std::tie(b.x, b.y, b.pressed, b.caption, b.outline);
}

// The argument items after the command item, in order: each number by
// `integer()` (an int16_t), the caption by `text()` (a std::string).
template <class Object, class Integer, class Text>
Object ReadWith(Integer integer, Text text) {
  Object object;
  std::apply(
      [&](auto&... field) {
        auto read = [&](auto& f) {
          if constexpr (std::is_same_v<std::remove_reference_t<decltype(f)>,
                                       std::string>)
            f = text();
          else
            f = integer();
        };
        (read(field), ...);  // left to right: the items' order
      },
      Fields(object));
  return object;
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
