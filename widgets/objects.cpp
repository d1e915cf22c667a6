#include "widgets/objects.h"

#include "widgets/widgets.h"

namespace widgets {

void Draw(platform::Display& display, const script::Window& w) {
  DrawWindow(display, w.fill, w.x1, w.y1, w.x2, w.y2, w.caption,
             w.caption_color, w.caption_reserved, w.caption_shadow, w.style);
}

void Draw(platform::Display& display, const script::Button& b) {
  DrawButton(display, b.x, b.y, b.pressed, b.caption, b.outline);
}

}  // namespace widgets
