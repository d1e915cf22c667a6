#include "widgets/objects.h"

#include <tuple>

#include "widgets/widgets.h"

namespace widgets {

void Draw(platform::Display& display, const script::Window& window) {
  std::apply([&](const auto&... field) { DrawWindow(display, field...); },
             script::Fields(window));
}

void Draw(platform::Display& display, const script::Button& button) {
  std::apply([&](const auto&... field) { DrawButton(display, field...); },
             script::Fields(button));
}

}  // namespace widgets
