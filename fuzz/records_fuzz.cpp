// The record writer against the item reader: windows and buttons decoded
// from bytes, any values and any caption bytes, are written one after the
// other as a script is (script::Record), then read back through the item
// reader, once with the normal buffer and once with one of 1 to 8 bytes.
// Each record must read back to the values it was written from, its command
// on the line the record began on, and nothing may be left after the last.
// A caption the writer refuses (FormOfCaption kRefused, Record throws) must
// have no line that reads back as it: plain, quoted, or after a tab.
//
// Input: the first byte picks the small buffer (1 + b % 8); then, per
// object, a byte whose low bit picks a window (0) or a button (1), its
// numbers as two bytes each (little end first), and its caption as a length
// byte and that many bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "script/item_reader.h"
#include "script/objects.h"
#include "script/records.h"

namespace {

using Object = std::variant<script::Window, script::Button>;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int16_t Integer() {
    uint16_t low = Byte();
    return int16_t(uint16_t(low | Byte() << 8));
  }
  std::string Text() {
    size_t n = std::min<size_t>(Byte(), size_ - at_);
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

Object Decode(Bytes& in) {
  if (in.Byte() & 1) {
    script::Button b;
    b.x = in.Integer();
    b.y = in.Integer();
    b.pressed = in.Integer();
    b.outline = in.Integer();
    b.caption = in.Text();
    return b;
  }
  script::Window w;
  w.fill = in.Integer();
  w.x1 = in.Integer();
  w.y1 = in.Integer();
  w.x2 = in.Integer();
  w.y2 = in.Integer();
  w.caption_color = in.Integer();
  w.caption_reserved = in.Integer();
  w.caption_shadow = in.Integer();
  w.style = in.Integer();
  w.caption = in.Text();
  return w;
}

const std::string& Caption(const Object& o) {
  return std::visit([](const auto& x) -> const std::string& { return x.caption; }, o);
}

// Lines the reader counts in `bytes`: CR LF, a lone CR and a lone LF each
// end one.
int64_t LineEnds(const std::string& bytes) {
  int64_t n = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) ++n;
  return n;
}

// Whether `line` reads back as the one string item `caption`.
bool ReadsAs(const std::string& line, const std::string& caption) {
  script::MemorySource source(line);
  script::ItemReader reader(source);
  std::vector<std::string> items;
  while (!reader.OnlyBlanksLeft()) items.push_back(reader.ReadString());
  return items == std::vector<std::string>{caption};
}

[[noreturn]] void Fault(const char* what, const std::string& caption) {
  std::fprintf(stderr, "%s; caption [", what);
  for (unsigned char c : caption)
    std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "]\n");
  std::abort();
}

void ReadBack(const std::string& script, const std::vector<Object>& objects,
              const std::vector<int64_t>& lines, size_t buffer) {
  script::MemorySource source(script);
  script::ItemReader reader(source, buffer);
  for (size_t i = 0; i < objects.size(); ++i) {
    const Object& o = objects[i];
    try {
      const std::string command = reader.ReadString();
      if (reader.item_line() != lines[i]) Fault("a record begins on another line", Caption(o));
      bool same;
      if (const auto* w = std::get_if<script::Window>(&o))
        same = command == script::kWindowCommand && script::ReadWindow(reader) == *w;
      else
        same = command == script::kButtonCommand &&
               script::ReadButton(reader) == std::get<script::Button>(o);
      if (!same) Fault("a record reads back to other values", Caption(o));
    } catch (const script::ScriptFailure&) {
      Fault("a record does not read back", Caption(o));
    }
  }
  if (!reader.OnlyBlanksLeft()) Fault("items are left after the last record", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const size_t small_buffer = 1 + in.Byte() % 8;
  std::string script;
  std::vector<Object> objects;
  std::vector<int64_t> lines;  // where each record begins
  while (!in.empty()) {
    Object o = Decode(in);
    const std::string& caption = Caption(o);
    const bool refused = script::FormOfCaption(caption) == script::CaptionForm::kRefused;
    std::string record;
    try {
      record = std::visit([](const auto& x) { return script::Record(x); }, o);
    } catch (const std::invalid_argument&) {
      if (!refused) Fault("Record threw for a caption of a written form", caption);
      if (ReadsAs(script::TextLine(caption), caption) ||
          ReadsAs(script::TextLine("\"" + caption + "\""), caption) ||
          ReadsAs(script::TextLine("\t" + caption), caption))
        Fault("a caption that has a form is refused", caption);
      continue;
    }
    if (refused) Fault("Record wrote a refused caption", caption);
    lines.push_back(1 + LineEnds(script));
    script += record;
    objects.push_back(std::move(o));
  }
  ReadBack(script, objects, lines, script::ItemReader::kBufferSize);
  ReadBack(script, objects, lines, small_buffer);
  return 0;
}
