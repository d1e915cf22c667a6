#include "script/objects.h"

#include "script/records.h"
#include "widgets/widgets.h"

namespace script {

Window ReadWindow(ItemReader& reader) {
  return ReadWindowWith([&] { return reader.ReadInteger(); },
                        [&] { return reader.ReadString(); });
}

Button ReadButton(ItemReader& reader) {
  return ReadButtonWith([&] { return reader.ReadInteger(); },
                        [&] { return reader.ReadString(); });
}

void Draw(platform::Display& display, const Window& w) {
  widgets::DrawWindow(display, w.fill, w.x1, w.y1, w.x2, w.y2, w.caption,
                      w.caption_color, w.caption_reserved, w.caption_shadow,
                      w.style);
}

void Draw(platform::Display& display, const Button& b) {
  widgets::DrawButton(display, b.x, b.y, b.pressed, b.caption, b.outline);
}

std::string Record(const Window& w) {
  return TextLine(kWindowCommand) + IntegerLine(w.fill) + IntegerLine(w.x1) +
         IntegerLine(w.y1) + IntegerLine(w.x2) + IntegerLine(w.y2) +
         CaptionLine(w.caption) + IntegerLine(w.caption_color) +
         IntegerLine(w.caption_reserved) + IntegerLine(w.caption_shadow) +
         IntegerLine(w.style);
}

std::string Record(const Button& b) {
  return TextLine(kButtonCommand) + IntegerLine(b.x) + IntegerLine(b.y) +
         IntegerLine(b.pressed) + CaptionLine(b.caption) +
         IntegerLine(b.outline);
}

}  // namespace script
