/*
 * Runs a one-line keyboard entry at the text cursor. EditField fixes the row and start column
 * once, then loops: draw the mark, wait for a key, apply it to the screen and to field_text
 * together. count stays equal to field_text.size(), so start + count is the mark's cell.
 */
#include "designer/edit_field.h"

#include "platform/key_codes.h"

namespace designer {

bool FieldCanHold(std::string_view text, int16_t max_length) {
  if (int32_t(text.size()) > max_length) return false;
  for (char c : text)
    if (uint8_t(c) < 32 || uint8_t(c) > 126) return false;
  return true;
}

void EditField(platform::Machine& machine, std::string& field_text,
               int16_t max_length, int16_t text_color, int16_t cursor_color,
               std::string_view initial) {
  platform::Display& display = machine.display();
  field_text.clear();
  std::string last_key;

  const int row = display.CursorRow();
  const int start = display.CursorColumn();
  const int32_t end = int32_t(start) + max_length;
  // The mark needs a cell even after the last character: start 70 with max_length 10 gives 80 and
  // passes, 11 is refused.
  if (end > 80) {
    display.Print(kFieldTooLong, true);
    return;
  }

  // A write: the text at column c of the field's row, then a line end.
  auto write = [&](const std::string& text, int column) {
    display.Locate(row, column);
    display.Print(text, true);
  };

  int count = 0;
  const std::string enter = platform::KeyReadOf(platform::SpecialKey::kEnter);
  const unsigned backspace = platform::KeyOf(platform::SpecialKey::kBackspace).ascii;
  if (!initial.empty() && FieldCanHold(initial, max_length)) {
    field_text = initial;
    count = int(initial.size());
    display.SetColor(text_color, std::nullopt);
    write(field_text, start);
  }
  while (last_key != enter) {
    display.SetColor(cursor_color, std::nullopt);
    write("_", start + count);
    display.SetColor(text_color, std::nullopt);

    last_key.clear();
    while (last_key.empty()) last_key = machine.KeyRead();

    const unsigned code = uint8_t(last_key[0]);
    if (code >= 32 && code <= 126 && count != max_length) {
      write(last_key, start + count);
      field_text += last_key;
      ++count;
    }
    if (code == backspace && count > 0) {
      --count;
      field_text.pop_back();
      // Blanks the old mark; the next one overwrites the removed character. From start 10, count
      // going 3 to 2 blanks column 13 and marks 12.
      write(" ", start + count + 1);
    }
  }
  write(" ", start + count);
}

}  // namespace designer
