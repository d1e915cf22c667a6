// The caption entry field: one line of text read from the keyboard at the
// text cursor, with a cursor mark, echo and Backspace, ended by Enter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace designer {

// The message of a field that would run past column 80.
inline constexpr const char* kFieldTooLong =
    "DInput failed - String line too long";

// Reads up to `max_length` characters (codes 32-126) at the cursor's row
// and column into `field_text` (the designer's FieldText), emptied first.
// The echoed characters and blanks are written in `text_color`, the mark "_"
// in `cursor_color`; each write ends with a line end. A field whose end column (start + max_length) passes 80 prints
// kFieldTooLong and reads nothing. Keys waiting before the call are read
// first. Leaves the foreground colour at `text_color`. `initial`, when it
// is a text the field could have been given (codes 32-126, up to
// `max_length`), is there at the start, shown as if typed.
void EditField(platform::Machine& machine, std::string& field_text,
               int16_t max_length, int16_t text_color, int16_t cursor_color,
               std::string_view initial = {});

// Whether `text` is one EditField can hold with `max_length`.
bool FieldCanHold(std::string_view text, int16_t max_length);

}  // namespace designer
