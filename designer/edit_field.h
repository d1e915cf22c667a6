// The caption entry field: one line of text read from the keyboard at the
// text cursor, with a cursor mark, echo and Backspace, ended by Enter.
#pragma once

#include <cstdint>
#include <string>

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
// first. Leaves the foreground colour at `text_color`.
void EditField(platform::Machine& machine, std::string& field_text,
               int16_t max_length, int16_t text_color, int16_t cursor_color);

}  // namespace designer
