/*
 * Reads a window or button from script items, and turns one back into record lines, by walking the
 * object's Fields tuple with one template for each direction.
 */
#include "script/objects.h"

#include "script/records.h"

namespace script {

namespace {

template <class Object>
Object Read(ItemReader& reader) {
  return ReadWith<Object>([&] { return reader.ReadInteger(); },
                          [&] { return reader.ReadString(); });
}

// Overload resolution on the field's type picks the line's form: number or caption.
std::string FieldLine(int16_t value) { return IntegerLine(value); }
std::string FieldLine(const std::string& caption) { return CaptionLine(caption); }

template <class Object>
std::string RecordOf(const Object& object) {
  std::string record = TextLine(CommandName(Object::kCommand));
  // The comma fold appends left to right, keeping the items' order.
  std::apply([&](const auto&... field) { ((record += FieldLine(field)), ...); },
             Fields(object));
  return record;
}

}  // namespace

Window ReadWindow(ItemReader& reader) { return Read<Window>(reader); }
Button ReadButton(ItemReader& reader) { return Read<Button>(reader); }

std::string Record(const Window& window) { return RecordOf(window); }
std::string Record(const Button& button) { return RecordOf(button); }

}  // namespace script
