#include "script/objects.h"

#include "script/records.h"

namespace script {

Window ReadWindow(ItemReader& reader) {
  return ReadWindowWith([&] { return reader.ReadInteger(); },
                        [&] { return reader.ReadString(); });
}

Button ReadButton(ItemReader& reader) {
  return ReadButtonWith([&] { return reader.ReadInteger(); },
                        [&] { return reader.ReadString(); });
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
