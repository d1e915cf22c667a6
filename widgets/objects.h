// The script's two objects drawn from their descriptions (script/objects.h):
// a window is one DrawWindow call, a button one DrawButton call, with the
// description's fields as the arguments in their order.
#pragma once

#include "platform/display.h"
#include "script/objects.h"

namespace widgets {

void Draw(platform::Display& display, const script::Window& window);
void Draw(platform::Display& display, const script::Button& button);

}  // namespace widgets
