// The designer fed an arbitrary sequence of events, decoded from bytes so
// that every input is a valid sequence:
//
//   20-7E          the key of that character (captions)
//   0D 08 09 1B    Enter, Backspace, Tab, Esc
//   other 00-1F, 7F, 90-F0, FD-FF
//                  a key with that character code (ignored by the designer)
//   80 X Y         move the mouse to (X * 640 / 255, Y * 350 / 255)
//   81 82          press, release the left button
//   83             click: press and release the left button
//   84 85          press, release the right button
//   86 N           wait N milliseconds
//   87             close the window
//   88-8F          up, down, left, right, home, end, ins, del
//   F1-FC          F1 to F12 (F2 the window tool, F3 the button tool)
//
// An input whose first byte is FF runs as if no mouse were attached.
// So "\xF3\x80\x28\x24\x83OK\r\x1B" places a button with the caption OK at
// (100, 49) and ends. Whatever the events do, the run must end cleanly and
// temp.wex must read back, through the interpreter's own item reader, as
// whole BOX and BUTTON records with on-screen corners and captions as the
// designer writes them.
//
// An input whose first byte is FE runs the editor (--edit) on a design with
// text around its objects (kEdited), and there FD and FE are Page Up and
// Page Down, FF gives the next key Shift (F4, the select tool; Ctrl+Z 1A,
// Ctrl+Y 19 and Ctrl+D 04 are keys of their character codes). The run must
// end cleanly and the file must play to its end, its objects read back as
// objects, and keep its text: every line of kEdited that is no object's,
// in order, and the bytes after Ctrl-Z.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/services.h"
#include "designer/design.h"
#include "designer/editor.h"
#include "designer/objects.h"
#include "interpreter/check.h"
#include "designer/wexavis.h"
#include "hosts/headless/events.h"
#include "hosts/headless/headless_host.h"
#include "platform/key_codes.h"
#include "platform/machine.h"
#include "platform/port/host_port.h"
#include "script/item_reader.h"
#include "script/records.h"
#include "fuzz/work_dir.h"

namespace {

using hosts::Event;

class BoundedHost : public hosts::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // Ends the run (the window is closed, as a user would) once the program
  // has polled for input without taking an event for kMaxStall turns in a
  // row, or for kMaxIdle turns after the last event. A wait is at most
  // 255 ms, so an event that is due is taken well within kMaxStall.
  void Turn(platform::Service service, bool idle) override {
    size_t left = events_left();
    bool polled = service != platform::Service::kClock && left == left_;
    idle_ = polled ? idle_ + 1 : 0;
    left_ = left;
    if (idle_ > (left == 0 ? kMaxIdle : kMaxStall))
      throw platform::WindowClosed{};
    HeadlessHost::Turn(service, idle);
  }

 private:
  static constexpr int kMaxStall = 600;
  static constexpr int kMaxIdle = 50;
  size_t left_ = ~size_t(0);
  int idle_ = 0;
};

Event KeyEvent(platform::Key key) {
  Event e;
  e.kind = Event::Kind::kKey;
  e.key = key;
  return e;
}

Event KeyEvent(platform::SpecialKey key) {
  return KeyEvent(*platform::SpecialKeyCode(key, {}));
}

Event MouseEvent(Event::Kind kind, int button) {
  Event e;
  e.kind = kind;
  e.button = button;
  return e;
}

std::vector<Event> Decode(const uint8_t* data, size_t size, bool edit) {
  using platform::SpecialKey;
  std::vector<Event> events;
  size_t i = edit ? 1 : 0;
  double delay = 0;
  bool shift = false;
  auto next = [&]() -> int { return i < size ? data[i++] : 0; };
  while (i < size) {
    const int b = data[i++];
    const size_t before = events.size();
    switch (b) {
      case 0x0D:
        events.push_back(KeyEvent(SpecialKey::kEnter));
        break;
      case 0x08:
        events.push_back(KeyEvent(SpecialKey::kBackspace));
        break;
      case 0x09:
        events.push_back(KeyEvent(SpecialKey::kTab));
        break;
      case 0x1B:
        events.push_back(KeyEvent(SpecialKey::kEsc));
        break;
      case 0x80: {
        Event e;
        e.kind = Event::Kind::kMove;
        e.x = next() * 640 / 255;
        e.y = next() * 350 / 255;
        events.push_back(e);
        break;
      }
      case 0x81:
        events.push_back(MouseEvent(Event::Kind::kPress, 1));
        break;
      case 0x82:
        events.push_back(MouseEvent(Event::Kind::kRelease, 1));
        break;
      case 0x83:
        events.push_back(MouseEvent(Event::Kind::kPress, 1));
        events.push_back(MouseEvent(Event::Kind::kRelease, 1));
        break;
      case 0x84:
        events.push_back(MouseEvent(Event::Kind::kPress, 2));
        break;
      case 0x85:
        events.push_back(MouseEvent(Event::Kind::kRelease, 2));
        break;
      case 0x86:
        delay += next() / 1000.0;  // the next event comes that much later
        break;
      case 0x87: {
        Event e;
        e.kind = Event::Kind::kClose;
        events.push_back(e);
        break;
      }
      default:
        if (edit && (b == 0xFD || b == 0xFE)) {
          events.push_back(KeyEvent(b == 0xFD ? SpecialKey::kPgUp : SpecialKey::kPgDn));
        } else if (edit && b == 0xFF) {
          shift = true;
          continue;
        } else if (b >= 0x88 && b <= 0x8F) {
          static const SpecialKey kEditKeys[] = {
              SpecialKey::kUp,   SpecialKey::kDown, SpecialKey::kLeft,
              SpecialKey::kRight, SpecialKey::kHome, SpecialKey::kEnd,
              SpecialKey::kIns,  SpecialKey::kDel};
          events.push_back(KeyEvent(kEditKeys[b - 0x88]));
        } else if (b >= 0xF1 && b <= 0xFC) {
          events.push_back(KeyEvent(
              SpecialKey(int(SpecialKey::kF1) + (b - 0xF1))));
        } else if (b >= 0x20 && b <= 0x7E) {
          events.push_back(KeyEvent(*platform::CharKeyCode(uint8_t(b), {})));
        } else {
          events.push_back(KeyEvent(platform::Key{uint8_t(b), 0}));
        }
    }
    if (events.size() > before) {
      events[before].delay = delay;
      delay = 0;
      if (shift && events[before].kind == Event::Kind::kKey)
        events[before].key.flags = platform::key_flags::kLeftShift;
      shift = false;
    }
  }
  return events;
}

std::string WorkDir() { return FuzzWorkDir("wexavis-fuzz-"); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

bool OnScreen(int16_t x, int16_t y) {
  return x >= 0 && x <= 639 && y >= 0 && y <= 349;
}

bool FieldCaption(const std::string& caption) {
  if (caption.size() > 30) return false;
  for (char c : caption)
    if (c < 32 || c > 126) return false;
  return script::FormOfCaption(caption) != script::CaptionForm::kRefused;
}

// The file read as the interpreter reads it, each record written again from
// what was read: the same bytes come out when every record is whole, its
// fixed items as the designer writes them and its caption read back as
// typed.
bool ReadsBack(const std::string& bytes) {
  script::MemorySource source(bytes);
  script::ItemReader reader(source);
  std::string again;
  try {
    while (!reader.AtEnd()) {
      std::string command = reader.ReadString();
      if (command == "BUTTON") {
        int16_t x = reader.ReadInteger(), y = reader.ReadInteger();
        int16_t pressed = reader.ReadInteger();
        std::string caption = reader.ReadString();
        int16_t outline = reader.ReadInteger();
        if (!OnScreen(x, y) || pressed != 0 || outline != 7 ||
            !FieldCaption(caption))
          return false;
        again += designer::ButtonRecord(x, y, caption);
      } else if (command == "BOX") {
        int16_t fill = reader.ReadInteger();
        int16_t x1 = reader.ReadInteger(), y1 = reader.ReadInteger();
        int16_t x2 = reader.ReadInteger(), y2 = reader.ReadInteger();
        std::string caption = reader.ReadString();
        if (fill != 7 || !OnScreen(x1, y1) || !OnScreen(x2, y2) ||
            !FieldCaption(caption))
          return false;
        for (int want : {15, 0, 0, 1})
          if (reader.ReadInteger() != want) return false;
        again += designer::BoxRecord(x1, y1, x2, y2, caption);
      } else {
        return false;
      }
    }
  } catch (const script::ScriptFailure&) {
    return false;
  }
  return again == bytes;
}

// The design the editor opens: its text lines (all but the objects') must
// stay, in order.
const std::string kEdited =
    "' kept: a comment\r\n"
    "BOX,7,20,40,300,200,Main,15,0,0,1\r\n"
    "\r\n"
    "CENTER\r\n2\r\nkept text\r\n"
    "BUTTON\r\n 100 \r\n 100 \r\n 0 \r\nOK\r\n 7 \r\n"
    "   BEEP\r\n"
    "BUTTON,400,250,1,\"a, b\",1\r\n"
    "' kept: the last line, without a line end\x1a after Ctrl-Z";
const char* const kKeptText[] = {"' kept: a comment\r\n", "\r\nCENTER\r\n2\r\nkept text\r\n",
                                 "   BEEP\r\n", "' kept: the last line, without a line end"};

bool KeepsTheText(const std::string& bytes) {
  size_t at = 0;
  for (const char* text : kKeptText) {
    at = bytes.find(text, at);
    if (at == std::string::npos) return false;
    at += std::string_view(text).size();
  }
  return std::string_view(bytes).ends_with("\x1a after Ctrl-Z");
}

// The editor's file plays to its end, and what it holds reads again as a
// design with its text kept.
bool Edited(const std::string& bytes) {
  script::MemorySource source(bytes);
  if (interpreter::CheckScript(source, false, 1).errors != 0) return false;
  try {
    designer::Design again(bytes);
    return again.Bytes() == bytes && KeepsTheText(bytes);
  } catch (const designer::DesignError&) {
    return false;
  }
}

int EditRun(const uint8_t* data, size_t size) {
  static const std::string path = WorkDir() + "/edit.wex";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kEdited;
  }
  platform::Machine machine;
  BoundedHost host(platform::HostPort(machine), app::Shell(),
                   Decode(data, size, true), "fuzz");
  std::ostringstream err;
  int status = -1;
  try {
    status = designer::RunEditor(machine, err, path);
  } catch (const platform::HostFailure&) {
    std::abort();
  }
  if (status != 0 || !Edited(Slurp(path))) std::abort();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 0xFE) return EditRun(data, size);
  static const std::string path = WorkDir() + "/temp.wex";
  const bool no_mouse = size > 0 && data[0] == 0xFF;
  std::vector<Event> events = Decode(data, size, false);
  platform::Machine machine;
  if (no_mouse) platform::HostPort(machine).mouse().SetPresent(false);
  BoundedHost host(platform::HostPort(machine), app::Shell(),
                   std::move(events), "fuzz");
  std::ostringstream err;
  int status = -1;
  try {
    status = designer::RunWexavis(machine, err, path);
  } catch (const platform::HostFailure&) {
    std::abort();  // the host's bounds end every run first
  }
  if (status != 0 || !ReadsBack(Slurp(path))) std::abort();
  return 0;
}
