// The browser host. The page's side is Module.wexaHost (web/wexa.js):
//   now()                  ms since the host started (performance.now)
//   dayStart()             local seconds since midnight at now() == 0
//   refreshMs()            the display's refresh period
//   nextEvent()            the next input event {kind, ints, text} or null
//   present(rgba, w, h)    a new picture
//   wait(ms, wake)         calls wake() after ms (0: in a task of its own;
//                          < 0: never), or at the next input event
//   beep(hz, seconds)      a square tone
//   keyTaken(a, s)        (optional) a key went to the keyboard buffer
//   keyWait(on)            the program waits for a key with the screen shown
//   shownText(text)        the text drawn since the last call, as a wait
//                          begins (UTF-8; see web/shown_text.h)
//   stopRequested()        the page wants the program ended
//   exit(status)           the program has ended
// and the page calls _wexa_view (below) for where the picture goes on its
// canvas.
#include "web/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scaling.h"
#include "platform/host.h"
#include "platform/hosts/frame_pacer.h"
#include "platform/hosts/frame_view.h"
#include "platform/hosts/host_port.h"
#include "platform/hosts/keys.h"
#include "platform/hosts/mouse_queue.h"
#include "platform/hosts/program_outcome.h"
#include "text/ascii.h"
#include "text/code_page_437.h"
#include "text/utf8.h"
#include "web/shown_text.h"

// clang-format off
EM_JS(double, wexa_now, (), { return Module.wexaHost.now(); });
EM_JS(double, wexa_day_start, (), { return Module.wexaHost.dayStart(); });
EM_JS(double, wexa_refresh_ms, (), { return Module.wexaHost.refreshMs(); });
EM_JS(int, wexa_next_event, (int32_t* ints, char* text, int cap), {
  var e = Module.wexaHost.nextEvent();
  if (!e) return 0;
  for (var i = 0; i < 6; i++) HEAP32[(ints >> 2) + i] = e.ints[i] | 0;
  stringToUTF8(e.text || "", text, cap);
  return e.kind;
});
EM_JS(void, wexa_present, (const uint8_t* rgba, int w, int h), {
  Module.wexaHost.present(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(void, wexa_beep, (double hz, double seconds), {
  Module.wexaHost.beep(hz, seconds);
});
EM_JS(void, wexa_key_taken, (int ascii, int scan), {
  if (Module.wexaHost.keyTaken) Module.wexaHost.keyTaken(ascii, scan);
});
EM_JS(void, wexa_key_wait, (int on), { Module.wexaHost.keyWait(!!on); });
EM_JS(void, wexa_shown_text, (const char* text), {
  Module.wexaHost.shownText(UTF8ToString(text));
});
EM_JS(int, wexa_stop_requested, (), {
  return Module.wexaHost.stopRequested() ? 1 : 0;
});
EM_JS(void, wexa_exit, (int status), { Module.wexaHost.exit(status); });
#ifdef WEXA_JSPI
// A promise: the page makes this import suspending (wexa.js).
EM_JS(void, wexa_wait, (int ms), {
  return new Promise(function(wake) { Module.wexaHost.wait(ms, wake); });
});
#else
EM_ASYNC_JS(void, wexa_wait, (int ms), {
  await new Promise(function(wake) { Module.wexaHost.wait(ms, wake); });
});
#endif
// clang-format on

namespace web {
namespace {

using platform::Key;
using platform::Machine;
using platform::hosts::Modifiers;
using platform::Service;
using platform::hosts::SpecialKey;
using platform::hosts::FramePacer;
using platform::hosts::HostPort;
using platform::hosts::MouseEvent;
using platform::hosts::ApplyMouse;
using platform::hosts::Picture;
using Clock = FramePacer::Clock;

// Event kinds and the fields of ints[] (see wexa.js).
enum EventKind { kNone, kKeyDown, kText, kMove, kPress, kRelease, kTap };
enum ModBits { kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16 };
// ints: [0] mods or button bit, [1] x, [2] y (canvas pixels x 64), [3]
// width, [4] height (the canvas's pixels), [5] unused.
// text: key events "code\tkey"; text events the text; UTF-8.

// DOM key codes (physical keys) of the keys that are not typed characters.
std::optional<SpecialKey> SpecialOf(std::string_view code) {
  struct Entry { std::string_view code; SpecialKey key; };
  static constexpr Entry kSpecial[] = {
      {"Enter", SpecialKey::kEnter}, {"NumpadEnter", SpecialKey::kEnter},
      {"Escape", SpecialKey::kEsc}, {"Backspace", SpecialKey::kBackspace},
      {"Tab", SpecialKey::kTab}, {"F1", SpecialKey::kF1},
      {"F2", SpecialKey::kF2}, {"F3", SpecialKey::kF3},
      {"F4", SpecialKey::kF4}, {"F5", SpecialKey::kF5},
      {"F6", SpecialKey::kF6}, {"F7", SpecialKey::kF7},
      {"F8", SpecialKey::kF8}, {"F9", SpecialKey::kF9},
      {"F10", SpecialKey::kF10}, {"F11", SpecialKey::kF11},
      {"F12", SpecialKey::kF12}, {"ArrowUp", SpecialKey::kUp},
      {"ArrowDown", SpecialKey::kDown}, {"ArrowLeft", SpecialKey::kLeft},
      {"ArrowRight", SpecialKey::kRight}, {"Home", SpecialKey::kHome},
      {"End", SpecialKey::kEnd}, {"PageUp", SpecialKey::kPgUp},
      {"PageDown", SpecialKey::kPgDn}, {"Insert", SpecialKey::kIns},
      {"Delete", SpecialKey::kDel},
  };
  for (const Entry& e : kSpecial)
    if (e.code == code) return e.key;
  return std::nullopt;
}

// The keypad's keys by their caps (see platform::hosts::KeypadKeyCode); 0: not on
// the keypad.
char KeypadCap(std::string_view code) {
  if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' &&
      code[6] <= '9' && code[6] != '5')
    return code[6];
  struct Entry { std::string_view code; char cap; };
  static constexpr Entry kOperators[] = {
      {"NumpadDecimal", '.'}, {"NumpadMultiply", '*'},
      {"NumpadSubtract", '-'}, {"NumpadAdd", '+'}, {"NumpadDivide", '/'},
  };
  for (const Entry& e : kOperators)
    if (e.code == code) return e.cap;
  return 0;
}

// The character a key gives without modifiers on a US keyboard (0: none).
char UsChar(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' &&
      code[3] <= 'Z')
    return text::AsciiLower(code[3]);
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' &&
      code[5] <= '9')
    return code[5];
  struct Entry { std::string_view code; char ch; };
  static constexpr Entry kPunctuation[] = {
      {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['},
      {"BracketRight", ']'}, {"Backslash", '\\'}, {"IntlBackslash", '\\'},
      {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},
      {"Comma", ','}, {"Period", '.'}, {"Slash", '/'}, {"Space", ' '},
  };
  for (const Entry& e : kPunctuation)
    if (e.code == code) return e.ch;
  return 0;
}

// A key's DOM name is its character when it is one code point ("a", "@");
// other names ("Shift", "Dead", "Unidentified") type nothing.
bool OneCodePoint(std::string_view utf8) {
  const text::Utf8Char c = text::DecodeUtf8(utf8);
  return c.kind == text::Utf8Char::kChar && c.length == utf8.size();
}

// Where a `picture_width` x `picture_height` picture goes on a canvas of
// `width` x `height` pixels: as the window shows it at --scaling sharp.
imaging::View CanvasView(int width, int height, int picture_width,
                         int picture_height) {
  return imaging::SharpView(width, height, picture_width, picture_height);
}

// A point in time on the page's clock (seconds since the host started).
Clock::time_point At(double seconds) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(seconds)));
}

class BrowserHost : public platform::Host {
 public:
  explicit BrowserHost(HostPort port)
      : port_(port), day_start_(wexa_day_start()), pacer_(At(Now())) {
    double refresh = wexa_refresh_ms();
    if (refresh >= 2 && refresh <= 42)
      pacer_.set_period(std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::duration<double, std::milli>(refresh)));
    port_.Attach(*this);
    last_yield_ = Now();
    Present(true);
  }
  ~BrowserHost() override {
    port_.Detach(*this);
    SetKeyWait(false);
  }

  void Turn(Service service, bool idle) override {
    double now = Now();
    Pump();
    ThrowIfStopped();
    DrainKeys();
    if (service == Service::kMouse) ApplyMouse(port_, mouse_);
    reading_keys_ = service == Service::kKeyboard && idle;
    if (reading_keys_) HeldTap();
    MaybePresent(now);
    // Input since this service's last turn: this call may find it, so no
    // nap. A clock read since then (or this one): the program's loop reads
    // the clock, so its next tick is a deadline.
    Seen& seen = seen_[int(service)];
    bool fresh = seen.inputs != inputs_;
    bool clock = service == Service::kClock || seen.clock_reads != clock_reads_;
    if (service == Service::kClock) ++clock_reads_;
    seen = {inputs_, clock_reads_};
    // A key wait: key reads (and mouse calls) alone finding nothing, the
    // screen shown.
    if (service == Service::kKeyboard && idle) {
      if (!fresh && !clock && !pacer_.Changed(Current(), At(now)))
        SetKeyWait(true);
    } else if (service != Service::kMouse) {
      SetKeyWait(false);
    }
    if (idle && !fresh) {
      Wait(now, clock);
    } else if (now - last_yield_ >= kYieldSeconds) {
      PageTurn(0);  // a busy program still lets the page draw and take input
    }
  }
  double Now() override { return wexa_now() / 1000; }

  double SecondsSinceMidnight() override {
    return std::fmod(day_start_ + Now(), 86400.0);
  }

  void WaitBegins() override { SayShownText(); }

  void Beep(double hz, double seconds) override {
    seconds = std::clamp(seconds, 0.0, 10.0);
    if (hz > 0) wexa_beep(hz, seconds);
    double end = Now() + seconds;
    for (;;) {
      double now = Now();
      Pump();
      ThrowIfStopped();
      DrainKeys();
      MaybePresent(now);
      if (now >= end) break;
      PageTurn(std::clamp(int(std::ceil((end - now) * 1000)), 1, 10));
    }
  }

  void Yield() override {
    double now = Now();
    if (now - last_yield_ < kYieldSeconds) return;
    Pump();
    ThrowIfStopped();
    DrainKeys();
    MaybePresent(now);
    PageTurn(0);
  }

  // The picture stays: the visible page, as the display shows it.
  void Finish() override {
    port_.display().DropLatch();
    Present(true);
    SayShownText();
  }

 private:

  void ThrowIfStopped() {
    if (wexa_stop_requested()) throw platform::WindowClosed{};
  }

  void PageTurn(int ms) {
    wexa_wait(ms);
    last_yield_ = Now();
  }

  void SetKeyWait(bool on) {
    if (on == key_wait_) return;
    key_wait_ = on;
    if (on) SayShownText();
    wexa_key_wait(on);
  }

  // The page tells screen readers what the screen shows now.
  void SayShownText() {
    std::string text = web::TakeShownText();
    if (!text.empty()) wexa_shown_text(text.c_str());
  }

  // A tap before the program's first key wait (while it loads, say)
  // continues that wait: input that comes now, so this turn takes no nap.
  void HeldTap() {
    waited_for_key_ = true;
    if (!tap_held_) return;
    tap_held_ = false;
    if (port_.mouse_driver().pointer_visible()) return;
    ++inputs_;
    EnterKey();
  }

  void EnterKey() {
    if (auto key = platform::hosts::SpecialKeyCode(SpecialKey::kEnter, {}))
      PushKey(*key);
  }

  // Takes every event the page has queued.
  void Pump() {
    int32_t ints[6];
    char text[256];
    for (;;) {
      int kind = wexa_next_event(ints, text, int(sizeof text));
      if (kind == kNone) break;
      ++inputs_;
      std::string_view t(text);
      switch (kind) {
        case kKeyDown: {
          size_t tab = t.find('\t');
          if (tab == std::string_view::npos) break;
          KeyDown(t.substr(0, tab), t.substr(tab + 1), ints[0]);
          break;
        }
        case kText:
          TypeText(t);
          break;
        case kMove:
        case kPress:
        case kRelease: {
          MouseEvent m;
          MapMouse(ints, m.x, m.y);
          if (kind == kMove) {
            // Motion coalesces; a button change never does.
            if (!mouse_.empty() && mouse_.back().button == 0)
              mouse_.back() = m;
            else
              mouse_.push_back(m);
          } else {
            m.button = ints[0];
            m.down = kind == kPress;
            mouse_.push_back(m);
          }
          break;
        }
        case kTap:
          // A tap continues a key wait of a program that shows no pointer.
          if (port_.mouse_driver().pointer_visible()) break;
          if (reading_keys_)
            EnterKey();
          else if (!waited_for_key_)
            tap_held_ = true;
          break;
      }
    }
  }

  void KeyDown(std::string_view code, std::string_view key, int bits) {
    Modifiers mods;
    mods.shift = bits & kShift;
    mods.ctrl = bits & kCtrl;
    mods.alt = bits & kAlt;
    // Kept with every key this press gives.
    const uint8_t flags = platform::hosts::KeyFlagsOf(mods);
    if (auto special = SpecialOf(code)) {
      if (auto k = platform::hosts::SpecialKeyCode(*special, mods)) PushKey(*k, flags);
      return;
    }
    if (char cap = KeypadCap(code)) {
      if (auto k = platform::hosts::KeypadKeyCode(cap, bits & kNumLock, mods))
        PushKey(*k, flags);
      return;
    }
    char us = UsChar(code);
    if ((bits & kAltGraph) || !us || (!mods.ctrl && !mods.alt)) {
      // A typed character (AltGr's too): its text, in code page 437.
      if ((!mods.ctrl || (bits & kAltGraph)) && OneCodePoint(key))
        TypeText(key, flags);
      return;
    }
    char layout = 0;
    if (key.size() == 1) {
      char c = text::AsciiLower(key[0]);
      if (c >= 'a' && c <= 'z') layout = c;
    }
    if (auto k = platform::hosts::ChordKeyCode(us, layout, mods)) PushKey(*k, flags);
  }

  // Characters as typed, in code page 437.
  void TypeText(std::string_view utf8, uint8_t flags = 0) {
    for (char c : text::Utf8ToCp437(utf8)) {
      uint8_t ch = uint8_t(c);
      if (ch < 32) continue;
      if (auto key = platform::hosts::CharKeyCode(ch, {})) PushKey(*key, flags);
    }
  }

  // `flags`: the keyboard flags of the press the key comes from.
  void PushKey(Key key, uint8_t flags = 0) {
    key.flags = flags;
    wexa_key_taken(key.ascii, key.scan);
    keys_.push_back(key);
    DrainKeys();
  }

  void DrainKeys() {
    while (!keys_.empty() && port_.PushKey(keys_.front()))
      keys_.pop_front();
  }

  // A point on the canvas as a pixel of the current mode, through the view
  // the page draws the picture in.
  void MapMouse(const int32_t* ints, int& x, int& y) {
    const platform::ModeInfo& mode = port_.mode();
    imaging::OutputToMode(CanvasView(ints[3], ints[4], mode.width, mode.height).out,
                          mode.width, mode.height, ints[1] / 64.0,
                          ints[2] / 64.0, x, y);
  }

  // Whether the frame's picture changes with the blink phase: in text
  // modes only through the blink bit of a shown cell's attribute.
  static bool Blinks(const platform::FrameSource& frame) {
    if (!frame.mode || !frame.mode->blinks) return false;
    if (!frame.mode->text) return true;
    size_t end = std::min(frame.page.size(),
                          size_t(frame.mode->rows) * frame.mode->columns * 2);
    for (size_t at = 1; at < end; at += 2)
      if (frame.page[at] & 0x80) return true;
    return false;
  }

  // What the page would show now.
  Picture Current() const {
    HostPort port = port_;
    const platform::MouseDriver& mouse = port.mouse_driver();
    Picture p;
    p.generation = port.display().generation();
    p.latched = port.display().latched();
    // A page with nothing that blinks looks the same in both phases.
    p.blinks = port.mode().blinks && frame_blinks_;
    p.pointer = mouse.pointer_visible();
    p.px = mouse.x();
    p.py = mouse.y();
    return p;
  }

  void MaybePresent(double now) {
    if (pacer_.Due(At(now)) && pacer_.Changed(Current(), At(now)))
      Present(false);
  }

  void Present(bool force) {
    double now = Now();
    platform::hosts::DisplayPort d = port_.display();
    const Picture current = Current();
    if (force || image_.pixels.empty() ||
        pacer_.PageChanged(current, At(now))) {
      bool blink = pacer_.BlinkOn(At(now));
      pacer_.PageShown(d.generation(), blink);  // before a latch moves it on
      d.TakeFrame(frame_);
      frame_blinks_ = Blinks(frame_);
      platform::RenderFrame(frame_, blink, image_);
    }
    // The pointer is where the driver has it, as the program sees it.
    pacer_.PointerShown(current.pointer, current.px, current.py);
    const platform::ModeInfo& mode = frame_.mode ? *frame_.mode : d.mode();
    platform::hosts::Compose(image_, mode, current.pointer,
                             std::clamp(current.px, 0, image_.width - 1),
                             std::clamp(current.py, 0, image_.height - 1),
                             argb_);
    // This refresh is spent even when it brings nothing new.
    pacer_.Refreshed(At(now));
    pacer_.WindowDrawn();  // the page keeps the canvas drawn by itself
    if (!force && argb_ == shown_) return;
    rgba_.resize(argb_.size());
    for (size_t i = 0; i < argb_.size(); ++i) {
      uint32_t v = argb_[i];  // 0xAARRGGBB as bytes R G B A
      rgba_[i] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    }
    wexa_present(reinterpret_cast<const uint8_t*>(rgba_.data()), image_.width,
                 image_.height);
    shown_.swap(argb_);
  }

  // Sleeps until an input event or the first deadline: the next clock tick
  // (`clock`: the program reads the clock), the refresh that shows a
  // changed picture, the next blink of a page that blinks. Whole
  // milliseconds, rounded up so that the wake falls after the deadline.
  void Wait(double now, bool clock) {
    double wake = HUGE_VAL;
    if (clock)
      wake = (std::floor(now * Machine::kTicksPerSecond) + 1) /
             Machine::kTicksPerSecond;
    Clock::time_point deadline = pacer_.Deadline(At(now), Current());
    if (deadline != Clock::time_point::max())
      wake = std::min(wake, std::chrono::duration<double>(
                                deadline.time_since_epoch()).count());
    if (wake == HUGE_VAL) {
      PageTurn(-1);  // nothing but input changes what the program finds
      return;
    }
    PageTurn(std::max(0, int(std::ceil((wake - now) * 1000))));
  }

  // How long a busy program runs before the page gets a turn.
  static constexpr double kYieldSeconds = 0.010;

  struct Seen {
    uint64_t inputs = 0, clock_reads = 0;
  };

  HostPort port_;
  double day_start_;
  FramePacer pacer_;
  double last_yield_ = 0;
  std::deque<Key> keys_;
  std::deque<MouseEvent> mouse_;
  bool reading_keys_ = false;
  bool key_wait_ = false;
  bool waited_for_key_ = false;  // the program has read keys, idle
  bool tap_held_ = false;        // a tap before that
  bool frame_blinks_ = true;  // the last frame taken (see Blinks)
  uint64_t inputs_ = 0;       // input events taken
  uint64_t clock_reads_ = 0;  // clock turns
  Seen seen_[3];              // by Service, at its last turn
  platform::FrameSource frame_;
  platform::Image image_;
  std::vector<uint32_t> argb_, shown_, rgba_;
};

}  // namespace

// For the page (wexa.js), whenever its canvas or the picture changes size:
// the picture's rectangle on the canvas (x, y, width, height) and the whole
// factors (across, down) it is enlarged by before it is smoothed to that
// size. The same view maps the pointer back (MapMouse).
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* wexa_view(int width, int height,
                                                       int picture_width,
                                                       int picture_height) {
  static int32_t view[6];
  const imaging::View v =
      CanvasView(width, height, picture_width, picture_height);
  const int32_t out[6] = {v.out.x, v.out.y, v.out.w, v.out.h, v.fx, v.fy};
  std::copy(std::begin(out), std::end(out), std::begin(view));
  return view;
}

int RunInBrowser(const std::string& name,
                 const std::function<int(Machine&)>& program) {
  int status = 0;
  {
    Machine machine;
    status = platform::hosts::RunProgram(
        name, machine,
        [&] { return std::make_unique<BrowserHost>(HostPort(machine)); },
        program);
  }
  wexa_exit(status);
  return status;
}

}  // namespace web
