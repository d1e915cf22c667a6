/*
 * Builds the descriptions of the windows and buttons the designer places, and turns them into
 * script records. The record functions go through the same Placed functions that drawing uses, so
 * a changed default reaches both the screen and the file.
 */
#include "designer/objects.h"

#include "platform/colours.h"

namespace designer {

namespace colours = platform::colours;

// Any outline value but 1 leaves the black outline off.
constexpr int16_t kNoOutline = 7;
constexpr int16_t kTitleLine = 1;  // DrawWindow style

script::Window PlacedWindow(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                            std::string_view caption) {
  // The values are matched to the fields by position, so their order must follow script::Window.
  return {colours::kLightGrey, x1, y1, x2, y2, std::string(caption),
          colours::kWhite, 0, 0, kTitleLine};
}

script::Button PlacedButton(int16_t x, int16_t y, std::string_view caption) {
  return {x, y, 0, std::string(caption), kNoOutline};
}

std::string ButtonRecord(int16_t x, int16_t y, std::string_view caption) {
  return script::Record(PlacedButton(x, y, caption));
}

std::string BoxRecord(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                      std::string_view caption) {
  return script::Record(PlacedWindow(x1, y1, x2, y2, caption));
}

}  // namespace designer
