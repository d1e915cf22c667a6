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
//   keyWait(on)            the program is in a key wait, its screen shown
//   shownText(text)        the text drawn since the last call and still
//                          shown, as a wait begins (UTF-8, a line a run;
//                          see web/shown_text.h)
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
#include <string>
#include <string_view>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scaling.h"
#include "platform/host.h"
#include "hosts/core/beep.h"
#include "hosts/core/frame_pacer.h"
#include "hosts/core/presenter.h"
#include "platform/port/host_port.h"
#include "platform/key_codes.h"
#include "hosts/core/input_queue.h"
#include "hosts/core/key_translator.h"
#include "hosts/core/program_outcome.h"
#include "web/dom_keys.h"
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
using platform::Service;
using hosts::FramePacer;
using platform::HostPort;
using hosts::InputQueue;
using hosts::KeyStroke;
using hosts::KeyTranslator;
using hosts::Presenter;
using Clock = FramePacer::Clock;

// Event kinds and the fields of ints[] (see wexa.js).
enum EventKind { kNone, kKeyDown, kText, kMove, kPress, kRelease, kTap };
enum ModBits { kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16 };
// ints: [0] mods or button bit, [1] x, [2] y (canvas pixels x 64), [3]
// width, [4] height (the canvas's pixels), [5] unused.
// text: key events "code\tkey"; text events the text; UTF-8.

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
      : port_(port),
        day_start_(wexa_day_start()),
        presenter_(port, Presenter::Eye::kWindow, At(Now())),
        shown_text_(port.display()) {
    presenter_.set_blinking_cells_only(true);
    double refresh = wexa_refresh_ms();
    if (refresh >= 2 && refresh <= 42)
      presenter_.pacer().set_period(std::chrono::duration_cast<std::chrono::nanoseconds>(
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
    input_.Drain(port_);
    if (service == Service::kMouse) input_.ApplyMouse(port_);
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
    // A key wait the program began, under way with the screen shown.
    if (service == Service::kKeyboard && idle && port_.key_wait()) {
      if (!fresh &&
          !presenter_.pacer().Changed(presenter_.Fingerprint(), At(now)))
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

  double StartOfDay() override { return day_start_; }

  void WaitBegins(platform::WaitKind) override { SayShownText(); }

  void Beep(double hz, double seconds) override {
    seconds = hosts::BeepSeconds(seconds);
    const double start = Now();
    if (hz > 0) wexa_beep(hz, seconds);
    // The page sounds it: nothing to drain.
    hosts::WaitOutBeep(
        start, seconds,
        {[this] { return Now(); },
         [this] {
           Pump();
           ThrowIfStopped();
           input_.Drain(port_);
           MaybePresent(Now());
         },
         [] { return true; }, [this](int ms) { PageTurn(ms); }});
  }

  void Yield() override {
    double now = Now();
    if (now - last_yield_ < kYieldSeconds) return;
    Pump();
    ThrowIfStopped();
    input_.Drain(port_);
    MaybePresent(now);
    PageTurn(0);
  }

  // The picture stays: the visible page, as the display shows it.
  void Finish() override {
    presenter_.DropLatch();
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
    std::string text = shown_text_.Take();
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
    PushKey(platform::KeyOf(platform::SpecialKey::kEnter));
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
          // KeyWithText leaves no chord waiting for text: it is typed.
          translator_.Text(t, typed_);
          PushKeys();
          break;
        case kMove:
        case kPress:
        case kRelease: {
          int x = 0, y = 0;
          MapMouse(ints, x, y);
          if (kind == kMove)
            input_.Move(x, y);
          else
            input_.Button(x, y, ints[0], kind == kPress);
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

  // A key press: its DOM code, its DOM key (what it types, or a name).
  void KeyDown(std::string_view code, std::string_view key, int bits) {
    KeyStroke press;
    press.key = PhysicalKeyOf(code);
    press.shift = bits & kShift;
    press.ctrl = bits & kCtrl;
    press.left_alt = bits & kAlt;
    press.alt_graph = bits & kAltGraph;
    press.num_lock = bits & kNumLock;
    translator_.KeyWithText(press, key, typed_);
    PushKeys();
  }

  void PushKeys() {
    for (Key key : typed_) PushKey(key);
    typed_.clear();
  }

  void PushKey(Key key) {
    wexa_key_taken(key.ascii, key.scan);
    input_.Key(key);
    input_.Drain(port_);
  }

  // A point on the canvas as a pixel of the current mode, through the view
  // the page draws the picture in.
  void MapMouse(const int32_t* ints, int& x, int& y) {
    const platform::ModeInfo& mode = port_.mode();
    imaging::OutputToMode(CanvasView(ints[3], ints[4], mode.width, mode.height).out,
                          mode.width, mode.height, ints[1] / 64.0,
                          ints[2] / 64.0, x, y);
  }

  void MaybePresent(double now) {
    if (presenter_.Due(At(now)) != Presenter::Refresh::kNone) Present(false);
  }

  void Present(bool force) {
    if (!presenter_.Compose(At(Now()), force)) return;
    const std::vector<uint32_t>& argb = presenter_.composed();
    rgba_.resize(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) {
      uint32_t v = argb[i];  // 0xAARRGGBB as bytes R G B A
      rgba_[i] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
    }
    const platform::Image& image = presenter_.image();
    wexa_present(reinterpret_cast<const uint8_t*>(rgba_.data()), image.width,
                 image.height);
    presenter_.Shown();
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
    Clock::time_point deadline =
        presenter_.pacer().Deadline(At(now), presenter_.Fingerprint());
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
  Presenter presenter_;
  ShownTextReader shown_text_;
  double last_yield_ = 0;
  KeyTranslator translator_;
  std::vector<Key> typed_;  // the translator's output, scratch
  InputQueue input_;
  bool reading_keys_ = false;
  bool key_wait_ = false;
  bool waited_for_key_ = false;  // the program has read keys, idle
  bool tap_held_ = false;        // a tap before that
  uint64_t inputs_ = 0;       // input events taken
  uint64_t clock_reads_ = 0;  // clock turns
  Seen seen_[3];              // by Service, at its last turn
  std::vector<uint32_t> rgba_;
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
  int status = platform::kExitSuccess;
  {
    Machine machine;
    status = hosts::RunProgram(
        name, machine,
        [&] { return std::make_unique<BrowserHost>(HostPort(machine)); },
        program);
  }
  wexa_exit(status);
  return status;
}

}  // namespace web
