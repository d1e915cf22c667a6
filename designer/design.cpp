#include "designer/design.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "interpreter/interpreter.h"
#include "interpreter/utf8_source.h"
#include "platform/machine.h"
#include "script/item_reader.h"
#include "script/lines.h"
#include "script/script_error.h"
#include "text/code_page_437.h"
#include "text/utf8.h"

namespace designer {
namespace {

// The kind of an item read.
enum class Read { kNone, kString, kInteger, kReal };

// The player's item loop over a script, through the player's own
// commands, keeping each BOX and BUTTON with the bytes it was read from
// (from the end of the item before it to the end of its last argument's
// separator) instead of drawing it. Text commands run on a machine of
// their own and draw nowhere that is seen.
class Walk : public interpreter::Interpreter {
 public:
  struct Found {
    Object object;
    int64_t begin, end;
  };

  Walk(platform::Machine& machine, script::ItemReader& reader)
      : Interpreter(machine, reader) {}

  void Run() {
    std::string item;
    for (;;) {
      const int64_t at = reader_.offset();
      if (reader_.OnlyBlanksLeft()) return;
      command_at_ = at;
      Note(Read::kString, at);
      if (reader_.SkipComment()) continue;
      reader_.ReadString(item);
      RunLine(item);
    }
  }

  std::vector<Found> found;
  // Where the last item read began (with the blanks before it), and its kind.
  int64_t last_at = 0;
  Read last = Read::kNone;

 private:
  void Note(Read kind, int64_t at) {
    last = kind;
    last_at = at;
  }
  int16_t ReadInteger() override {
    Note(Read::kInteger, reader_.offset());
    return reader_.ReadInteger();
  }
  float ReadReal() override {
    Note(Read::kReal, reader_.offset());
    return reader_.ReadReal();
  }
  std::string ReadString() override {
    Note(Read::kString, reader_.offset());
    return reader_.ReadString();
  }
  void Sleep(float) override {}
  void Beep() override {}
  void Draw(const script::Window& window) override {
    found.push_back({window, command_at_, reader_.offset()});
  }
  void Draw(const script::Button& button) override {
    found.push_back({button, command_at_, reader_.offset()});
  }

  int64_t command_at_ = 0;
};

// Reads one item of `kind` from `reader` as text that can be compared.
std::string ReadAs(script::ItemReader& reader, Read kind) {
  switch (kind) {
    case Read::kString:
      return reader.ReadString();
    case Read::kInteger:
      return std::to_string(reader.ReadInteger());
    case Read::kReal: {
      const float v = reader.ReadReal();
      std::string bits(sizeof v, '\0');
      std::memcpy(bits.data(), &v, sizeof v);
      return bits;
    }
    case Read::kNone:
      break;
  }
  return "";
}

// What must follow `tail`, the script's last bytes from where its last
// item (of `kind`) began, so that an item after them is read as an item of
// its own and the last one as before: nothing when that item ended at a
// separator; else a line end (two CRs after an LF, which swallows the CR
// right after it), or the closing quote of a quoted item left open.
std::string ClosingAfter(std::string_view tail, Read kind) {
  std::string alone;
  if (kind != Read::kNone) {
    script::MemorySource source{std::string(tail)};
    script::ItemReader reader(source);
    alone = ReadAs(reader, kind);
  }
  for (const char* closing : {"", "\r\n", "\r\r\n", "\"\r\n"}) {
    script::MemorySource source(std::string(tail) + closing + "BEEP");
    script::ItemReader reader(source);
    try {
      if (kind != Read::kNone && ReadAs(reader, kind) != alone) continue;
      if (reader.OnlyBlanksLeft() || reader.ReadString() != "BEEP" ||
          !reader.OnlyBlanksLeft())
        continue;
    } catch (const script::ScriptFailure&) {
      continue;
    }
    return closing;
  }
  throw DesignError("its last item cannot be closed for an object after it");
}

// A code page 437 text as a UTF-8 script holds it: bytes from 80h as the
// characters they show; the others (ASCII, and the control codes the
// player reads as themselves) as they are.
std::string AsUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const uint8_t b = uint8_t(c);
    if (b < 0x80)
      out.push_back(c);
    else
      text::AppendUtf8(text::Cp437ToUnicode(b), out);
  }
  return out;
}

}  // namespace

Design::Design(std::string bytes) : bytes_(std::move(bytes)) {
  // The script as the player reads it, and where each of its bytes is in
  // the file: a UTF-8 script is decoded character by character.
  std::string played;
  std::vector<int64_t> raw_of;  // UTF-8 only: file offset of each played byte
  utf8_ = std::string_view(bytes_).substr(0, 3) == interpreter::kUtf8Mark;
  if (utf8_) {
    std::string_view rest = std::string_view(bytes_).substr(3);
    int64_t at = 3;
    while (!rest.empty()) {
      const interpreter::PlayedChar c = interpreter::PlayUtf8(rest);
      if (c.byte == uint8_t(script::kEndOfScript)) break;
      played.push_back(char(c.byte));
      raw_of.push_back(at);
      at += int64_t(c.length);
      rest.remove_prefix(c.length);
    }
    raw_of.push_back(at);
    trailer_ = at;
  } else {
    played = std::string(script::ScriptBytes(bytes_));
    trailer_ = int64_t(played.size());
  }
  auto raw = [&](int64_t at) { return utf8_ ? raw_of[size_t(at)] : at; };

  int64_t last_at = 0;
  Read last = Read::kNone;
  std::vector<Walk::Found> found;
  {
    platform::Machine machine;
    interpreter::StartScreen(machine.display());
    script::MemorySource source(played);
    script::ItemReader reader(source);
    Walk walk(machine, reader);
    try {
      walk.Run();
    } catch (const script::ScriptFailure& failure) {
      const script::ScriptError& e = failure.error();
      throw DesignError("line " + std::to_string(e.line) + ": " +
                        std::string(script::ErrorName(e.kind)) +
                        (e.detail.empty() ? "" : ": " + e.detail));
    }
    found = std::move(walk.found);
    last_at = walk.last_at;
    last = walk.last;
  }
  const int64_t script_end = int64_t(played.size());
  closing_ = ClosingAfter(std::string_view(played).substr(size_t(last_at)), last);
  if (!closing_.empty()) {
    // The item left open is the last command's last argument, or in the
    // kept bytes after the last command.
    if (!found.empty() && found.back().end == script_end &&
        last_at >= found.back().begin)
      open_command_ = int32_t(found.size() - 1);
    else
      open_tail_ = true;
  }

  commands_.reserve(found.size());
  kept_.reserve(found.size() + 1);
  entries_.reserve(found.size());
  int64_t run_begin = 0;
  for (const Walk::Found& f : found) {
    kept_.push_back({raw(run_begin), raw(f.begin)});
    entries_.push_back({f.object, int32_t(commands_.size()), int32_t(kept_.size() - 1)});
    commands_.push_back({f.object, raw(f.begin), raw(f.end)});
    run_begin = f.end;
  }
  kept_.push_back({raw(run_begin), raw(script_end)});
  // The file's first bytes, the UTF-8 mark, are kept too.
  kept_.front().begin = 0;
}

std::string Design::RecordOf(const Object& object) const {
  std::string record =
      std::visit([](const auto& o) { return script::Record(o); }, object);
  return utf8_ ? AsUtf8(record) : record;
}

std::string Design::Bytes() const {
  std::string out;
  out.reserve(bytes_.size() + 64);
  std::string_view owed;  // what closes the bytes written last
  auto put = [&](std::string_view b) {
    if (b.empty()) return;
    out += owed;
    owed = {};
    out += b;
  };
  size_t e = 0;
  for (size_t g = 0; g < kept_.size(); ++g) {
    put(Slice(kept_[g].begin, kept_[g].end));
    if (open_tail_ && g + 1 == kept_.size()) owed = closing_;
    for (; e < entries_.size() && entries_[e].gap == int32_t(g); ++e) {
      const Entry& entry = entries_[e];
      if (entry.origin >= 0 && entry.object == commands_[size_t(entry.origin)].object) {
        const Command& c = commands_[size_t(entry.origin)];
        put(Slice(c.begin, c.end));
        if (entry.origin == open_command_) owed = closing_;
      } else {
        put(RecordOf(entry.object));
      }
    }
  }
  out.append(bytes_, size_t(trailer_), std::string::npos);
  return out;
}

Edit Design::Set(size_t i, Object after) const {
  Edit edit;
  edit.kind = Edit::kSet;
  edit.index = i;
  edit.before = entries_[i].object;
  edit.after = std::move(after);
  return edit;
}

Edit Design::Insert(Object object) const {
  Edit edit;
  edit.kind = Edit::kInsert;
  edit.index = entries_.size();
  edit.entry = {std::move(object), -1, int32_t(kept_.size() - 1)};
  return edit;
}

Edit Design::Remove(size_t i) const {
  Edit edit;
  edit.kind = Edit::kRemove;
  edit.index = i;
  edit.entry = entries_[i];
  return edit;
}

std::optional<Edit> Design::Later(size_t i) const {
  if (i + 1 >= entries_.size()) return std::nullopt;
  Edit edit;
  edit.kind = Edit::kMove;
  edit.index = i;
  edit.to = i + 1;
  edit.gap_from = entries_[i].gap;
  edit.gap_to = entries_[i + 1].gap;
  return edit;
}

std::optional<Edit> Design::Earlier(size_t i) const {
  if (i == 0 || i >= entries_.size()) return std::nullopt;
  Edit edit;
  edit.kind = Edit::kMove;
  edit.index = i;
  edit.to = i - 1;
  edit.gap_from = entries_[i].gap;
  edit.gap_to = entries_[i - 1].gap;
  return edit;
}

void Design::Apply(const Edit& edit) {
  switch (edit.kind) {
    case Edit::kSet:
      entries_[edit.index].object = edit.after;
      return;
    case Edit::kInsert:
      entries_.insert(entries_.begin() + std::ptrdiff_t(edit.index), edit.entry);
      return;
    case Edit::kRemove:
      entries_.erase(entries_.begin() + std::ptrdiff_t(edit.index));
      return;
    case Edit::kMove: {
      Entry moved = std::move(entries_[edit.index]);
      moved.gap = edit.gap_to;
      entries_.erase(entries_.begin() + std::ptrdiff_t(edit.index));
      entries_.insert(entries_.begin() + std::ptrdiff_t(edit.to), std::move(moved));
      return;
    }
  }
}

Edit Design::Inverse(const Edit& edit) {
  Edit inverse = edit;
  switch (edit.kind) {
    case Edit::kSet:
      std::swap(inverse.before, inverse.after);
      break;
    case Edit::kInsert:
      inverse.kind = Edit::kRemove;
      break;
    case Edit::kRemove:
      inverse.kind = Edit::kInsert;
      break;
    case Edit::kMove:
      std::swap(inverse.index, inverse.to);
      std::swap(inverse.gap_from, inverse.gap_to);
      break;
  }
  return inverse;
}

std::optional<size_t> Design::Affected(const Edit& edit) {
  switch (edit.kind) {
    case Edit::kSet:
    case Edit::kInsert:
      return edit.index;
    case Edit::kRemove:
      return std::nullopt;
    case Edit::kMove:
      return edit.to;
  }
  return std::nullopt;
}

std::optional<Edit> History::Undo() {
  if (done_.empty()) return std::nullopt;
  Edit edit = std::move(done_.back());
  done_.pop_back();
  Edit inverse = Design::Inverse(edit);
  undone_.push_back(std::move(edit));
  return inverse;
}

std::optional<Edit> History::Redo() {
  if (undone_.empty()) return std::nullopt;
  Edit edit = std::move(undone_.back());
  undone_.pop_back();
  done_.push_back(edit);
  return edit;
}

}  // namespace designer
