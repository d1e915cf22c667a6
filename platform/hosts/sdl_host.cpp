#include "platform/hosts/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/hosts/png_writer.h"
#include "platform/keys.h"

namespace platform::hosts {

struct SdlHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool audio_tried = false;
  SDL_AudioDeviceID audio = 0;
  int audio_rate = 0;
  int cursor_shown = -1;  // SDL_ShowCursor state set last (-1: not yet)
  int x11_fd = -1;        // the X connection, when the window is on X11
  bool presented = false;  // drawn since the last pump

  ~Sdl() {
    if (audio) SDL_CloseAudioDevice(audio);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

namespace {

using std::chrono::milliseconds;

std::optional<SpecialKey> SpecialOf(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return SpecialKey::kEnter;
    case SDL_SCANCODE_ESCAPE: return SpecialKey::kEsc;
    case SDL_SCANCODE_BACKSPACE: return SpecialKey::kBackspace;
    case SDL_SCANCODE_TAB: return SpecialKey::kTab;
    case SDL_SCANCODE_F1: return SpecialKey::kF1;
    case SDL_SCANCODE_F2: return SpecialKey::kF2;
    case SDL_SCANCODE_F3: return SpecialKey::kF3;
    case SDL_SCANCODE_F4: return SpecialKey::kF4;
    case SDL_SCANCODE_F5: return SpecialKey::kF5;
    case SDL_SCANCODE_F6: return SpecialKey::kF6;
    case SDL_SCANCODE_F7: return SpecialKey::kF7;
    case SDL_SCANCODE_F8: return SpecialKey::kF8;
    case SDL_SCANCODE_F9: return SpecialKey::kF9;
    case SDL_SCANCODE_F10: return SpecialKey::kF10;
    case SDL_SCANCODE_F11: return SpecialKey::kF11;
    case SDL_SCANCODE_F12: return SpecialKey::kF12;
    case SDL_SCANCODE_UP: return SpecialKey::kUp;
    case SDL_SCANCODE_DOWN: return SpecialKey::kDown;
    case SDL_SCANCODE_LEFT: return SpecialKey::kLeft;
    case SDL_SCANCODE_RIGHT: return SpecialKey::kRight;
    case SDL_SCANCODE_HOME: return SpecialKey::kHome;
    case SDL_SCANCODE_END: return SpecialKey::kEnd;
    case SDL_SCANCODE_PAGEUP: return SpecialKey::kPgUp;
    case SDL_SCANCODE_PAGEDOWN: return SpecialKey::kPgDn;
    case SDL_SCANCODE_INSERT: return SpecialKey::kIns;
    case SDL_SCANCODE_DELETE: return SpecialKey::kDel;
    default: return std::nullopt;
  }
}

// Keypad keys: the cursor key (Num Lock off) and the digit with its scan.
struct KeypadKey {
  SDL_Scancode code;
  SpecialKey cursor;
  char digit;
  uint8_t scan;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, SpecialKey::kHome, '7', 71},
    {SDL_SCANCODE_KP_8, SpecialKey::kUp, '8', 72},
    {SDL_SCANCODE_KP_9, SpecialKey::kPgUp, '9', 73},
    {SDL_SCANCODE_KP_4, SpecialKey::kLeft, '4', 75},
    {SDL_SCANCODE_KP_6, SpecialKey::kRight, '6', 77},
    {SDL_SCANCODE_KP_1, SpecialKey::kEnd, '1', 79},
    {SDL_SCANCODE_KP_2, SpecialKey::kDown, '2', 80},
    {SDL_SCANCODE_KP_3, SpecialKey::kPgDn, '3', 81},
    {SDL_SCANCODE_KP_0, SpecialKey::kIns, '0', 82},
    {SDL_SCANCODE_KP_PERIOD, SpecialKey::kDel, '.', 83},
};

// Keypad operators: plain, Ctrl, Alt (a scan of 0: dropped).
struct KeypadOperator {
  SDL_Scancode code;
  Key plain, ctrl, alt;
};
constexpr KeypadOperator kKeypadOperators[] = {
    {SDL_SCANCODE_KP_MULTIPLY, {42, 55}, {0, 150}, {0, 55}},
    {SDL_SCANCODE_KP_MINUS, {45, 74}, {0, 142}, {0, 74}},
    {SDL_SCANCODE_KP_PLUS, {43, 78}, {0, 144}, {0, 78}},
    {SDL_SCANCODE_KP_DIVIDE, {47, 53}, {0, 149}, {0, 164}},
};

// The character a key gives without modifiers on a US keyboard (0: none).
char UsChar(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return char('a' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return char('1' + (code - SDL_SCANCODE_1));
  switch (code) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSBACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_SPACE: return ' ';
    default: return 0;
  }
}

// Blink: on for 16 frames, off for 16, at the adapter's 70 Hz.
constexpr double kBlinkHalfPeriod = 16.0 / 70.0;

}  // namespace

SdlHost::SdlHost(Machine& machine, const std::string& title)
    : machine_(machine), sdl_(std::make_unique<Sdl>()), start_(Clock::now()) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  auto set = [](const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
  };
  bool no_display = !set("DISPLAY") && !set("WAYLAND_DISPLAY");
  // Wayland cannot work without its runtime directory; not probing it
  // spares the user that library's complaint.
  if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY") &&
      !set("XDG_RUNTIME_DIR"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::string why = no_display ? "no display found: DISPLAY is not set"
                                 : SDL_GetError();
    sdl_.reset();
    throw HostFailure("cannot open a window (" + why +
                          "); use --headless to run without one",
                      1);
  }
  // Without a display SDL falls back to drivers that show nothing; only
  // take one of those when asked for by name.
  std::string driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !(wanted && driver == wanted)) {
    sdl_.reset();
    throw HostFailure(std::string("cannot open a window (no display found") +
                          (no_display ? ": DISPLAY is not set" : "") +
                          "); use --headless to run without one",
                      1);
  }
  SDL_Rect usable{};
  int usable_w = 0, usable_h = 0;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the window's frame and title bar.
    usable_w = std::max(320, usable.w - 16);
    usable_h = std::max(240, usable.h - 48);
  }
  int w = 0, h = 0;
  DefaultWindowSize(machine_.display.mode().width, usable_w, usable_h, w, h);
  // Made hidden and for OpenGL from the start: an OpenGL renderer would
  // otherwise replace the window by a new one, and a window shown before
  // its renderer exists flashes.
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  for (Uint32 extra : {Uint32(SDL_WINDOW_OPENGL), Uint32(0)}) {
    sdl_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, w, h, flags | extra);
    if (!sdl_->window) continue;
    sdl_->renderer = SDL_CreateRenderer(
        sdl_->window, -1, extra ? SDL_RENDERER_ACCELERATED : 0);
    if (sdl_->renderer) break;
    SDL_DestroyWindow(sdl_->window);
    sdl_->window = nullptr;
  }
  if (!sdl_->renderer) {
    std::string why = SDL_GetError();
    sdl_.reset();
    throw HostFailure("cannot open a window (" + why +
                          "); use --headless to run without one",
                      1);
  }
  SDL_SetWindowMinimumSize(sdl_->window, 160, 120);
  SDL_ShowWindow(sdl_->window);
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(sdl_->window, &wm) && wm.subsystem == SDL_SYSWM_X11)
    sdl_->x11_fd = ConnectionNumber(wm.info.x11.display);
#endif
  SDL_DisplayMode dm;
  if (SDL_GetWindowDisplayMode(sdl_->window, &dm) == 0 &&
      dm.refresh_rate >= 24 && dm.refresh_rate <= 480)
    frame_period_ = std::chrono::nanoseconds(1'000'000'000 / dm.refresh_rate);
  SDL_StartTextInput();
  machine_.SetHost(this);
  last_pump_ = last_present_ = Clock::now() - milliseconds(1000);
  Pump();
  Present(true);
}

SdlHost::~SdlHost() {
  if (machine_.host() == this) machine_.SetHost(nullptr);
}

double SdlHost::Now() {
  return std::chrono::duration<double>(Clock::now() - start_).count();
}

double SdlHost::SecondsSinceMidnight() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double fraction = std::chrono::duration<double>(
                        now - std::chrono::system_clock::from_time_t(t))
                        .count();
  fraction = std::clamp(fraction, 0.0, 0.999999);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 +
         std::min(local.tm_sec, 59) + fraction;
}

void SdlHost::ThrowIfClosed() {
  if (closed_) throw WindowClosed{};
}

bool SdlHost::BlinkOn(Clock::time_point now) const {
  double t = std::chrono::duration<double>(now - start_).count();
  return std::fmod(t, 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

bool SdlHost::Pump() {
  last_pump_ = Clock::now();
  events_waiting_ = false;
  sdl_->presented = false;
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    HandleEvent(e);
    any = true;
  }
  FlushPendingAltKey();
  return any;
}

void SdlHost::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          window_dirty_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      idle_streak_ = false;
      HandleKeyDown(e);
      break;
    case SDL_TEXTINPUT:
      idle_streak_ = false;
      HandleText(e.text.text);
      break;
    case SDL_MOUSEMOTION: {
      MouseEvent m;
      MapMouse(e.motion.x, e.motion.y, m.x, m.y);
      // Motion coalesces; a button change never does.
      if (!mouse_.empty() && mouse_.back().button == 0)
        mouse_.back() = m;
      else
        mouse_.push_back(m);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                      : 0;
      if (!bit) break;
      idle_streak_ = false;
      MouseEvent m;
      MapMouse(e.button.x, e.button.y, m.x, m.y);
      m.button = bit;
      m.down = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_.push_back(m);
      break;
    }
    default:
      break;
  }
}

void SdlHost::HandleKeyDown(const SDL_Event& e) {
  FlushPendingAltKey();
  const SDL_Keysym& ks = e.key.keysym;
  const SDL_Scancode code = ks.scancode;
  const Uint16 mod = ks.mod;
  Modifiers mods;
  mods.shift = mod & KMOD_SHIFT;
  mods.ctrl = mod & KMOD_CTRL;
  bool left_alt = mod & KMOD_LALT;
  bool right_alt = mod & (KMOD_RALT | KMOD_MODE);
  mods.alt = left_alt || right_alt;

  // The window's own hotkeys.
  if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
      mods.alt && !mods.ctrl) {
    if (!e.key.repeat) ToggleFullscreen();
    suppress_text_ = true;
    return;
  }
  if (code == SDL_SCANCODE_F5 && mods.ctrl && !mods.alt) {
    if (!e.key.repeat) SaveScreenshot();
    suppress_text_ = true;
    return;
  }

  if (auto special = SpecialOf(code)) {
    if (auto key = SpecialKeyCode(*special, mods)) PushKey(*key);
    suppress_text_ = true;
    return;
  }
  for (const KeypadKey& k : kKeypad) {
    if (k.code != code) continue;
    bool num_lock = mod & KMOD_NUM;
    if (num_lock == mods.shift) {  // Shift inverts Num Lock
      if (auto key = SpecialKeyCode(k.cursor, mods)) PushKey(*key);
    } else if (!mods.ctrl && !mods.alt) {
      PushKey(Key{uint8_t(k.digit), k.scan});
    }
    suppress_text_ = true;
    return;
  }
  for (const KeypadOperator& k : kKeypadOperators) {
    if (k.code != code) continue;
    Key key = mods.alt ? k.alt : mods.ctrl ? k.ctrl : k.plain;
    if (key.scan) PushKey(key);
    suppress_text_ = true;
    return;
  }

  char us = UsChar(code);
  if (!us) return;  // modifiers and keys the PC lacks: no change
  // Letters follow the layout; other keys their place on the keyboard.
  char plain = (ks.sym >= 'a' && ks.sym <= 'z') ? char(ks.sym) : us;
  char chord = plain;
  if (mods.ctrl || left_alt) {
    if (auto key = CharKeyCode(uint8_t(chord), mods)) PushKey(*key);
    suppress_text_ = true;
  } else if (right_alt) {
    // Right Alt is AltGr on many layouts: if the key then types something
    // other than its own character, that text is what the user meant.
    pending_alt_ = true;
    pending_alt_key_ = CharKeyCode(uint8_t(chord), mods).value_or(Key{});
    pending_alt_char_ = uint8_t(
        (ks.sym >= 32 && ks.sym < 127) ? char(ks.sym) : plain);
    suppress_text_ = false;
  } else {
    suppress_text_ = false;  // its character comes as text
  }
}

void SdlHost::FlushPendingAltKey() {
  if (!pending_alt_) return;
  pending_alt_ = false;
  if (pending_alt_key_.scan || pending_alt_key_.ascii)
    PushKey(pending_alt_key_);
  suppress_text_ = true;
}

void SdlHost::HandleText(const char* utf8) {
  std::string cp = Utf8ToCp437(utf8);
  if (pending_alt_) {
    pending_alt_ = false;
    bool own_char = cp.size() == 1 &&
                    std::tolower(uint8_t(cp[0])) ==
                        std::tolower(pending_alt_char_);
    if (own_char) {
      if (pending_alt_key_.scan || pending_alt_key_.ascii)
        PushKey(pending_alt_key_);
      suppress_text_ = true;
      return;
    }
  } else if (suppress_text_) {
    return;
  }
  for (char c : cp) {
    uint8_t ch = uint8_t(c);
    if (ch < 32) continue;
    if (auto key = CharKeyCode(ch, {})) PushKey(*key);
  }
}

void SdlHost::PushKey(Key key) {
  keys_.push_back(key);
  DrainKeys();
}

void SdlHost::DrainKeys() {
  while (!keys_.empty() && machine_.keyboard.Push(keys_.front()))
    keys_.pop_front();
}

void SdlHost::ApplyMouse() {
  const ModeInfo& mode = machine_.display.mode();
  while (!mouse_.empty()) {
    MouseEvent m = mouse_.front();
    mouse_.pop_front();
    machine_.mouse.MoveTo(std::clamp(m.x, 0, mode.width - 1),
                          std::clamp(m.y, 0, mode.height - 1));
    if (m.button) {
      uint16_t b = machine_.mouse.buttons();
      machine_.mouse.SetButtons(uint16_t(m.down ? b | m.button
                                                : b & ~m.button));
      break;  // one button change per status call
    }
  }
}

void SdlHost::MapMouse(int wx, int wy, int& x, int& y) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_->renderer, &ow, &oh);
  double sx = ww > 0 ? double(ow) / ww : 1.0;
  double sy = wh > 0 ? double(oh) / wh : 1.0;
  const ModeInfo& mode = machine_.display.mode();
  OutputToMode(Letterbox(ow, oh), mode.width, mode.height, (wx + 0.5) * sx,
               (wy + 0.5) * sy, x, y);
}

void SdlHost::ToggleFullscreen() {
  Uint32 flags = SDL_GetWindowFlags(sdl_->window);
  bool full = flags & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(sdl_->window,
                          full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  window_dirty_ = true;
}

void SdlHost::SaveScreenshot() {
  Image picture = image_;
  if (picture.pixels.empty()) {
    FrameSource frame;
    machine_.display.PeekFrame(frame);
    RenderFrame(frame, true, picture);
  }
  namespace fs = std::filesystem;
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "wexa-%04d.png", n);
    std::error_code ec;
    if (fs::exists(name, ec) || ec) continue;
    try {
      WritePng(picture, name);
      std::cerr << "screenshot saved as " << name << "\n";
    } catch (const HostFailure& failure) {
      std::cerr << "screenshot not saved: " << failure.what() << "\n";
    }
    return;
  }
  std::cerr << "screenshot not saved: wexa-0001.png to wexa-9999.png all "
               "exist\n";
}

void SdlHost::MaybePresent(Clock::time_point now) {
  if (now - last_present_ < frame_period_) return;
  const Display& d = machine_.display;
  bool pointer = machine_.mouse.pointer_visible();
  bool blinking = d.mode().text || d.mode().number == 10;
  bool changed = window_dirty_ || d.generation() != shown_generation_ ||
                 d.latched() || pointer != shown_pointer_ ||
                 (pointer && (machine_.mouse.x() != shown_px_ ||
                              machine_.mouse.y() != shown_py_)) ||
                 (blinking && BlinkOn(now) != shown_blink_);
  if (changed) Present(false);
}

void SdlHost::Present(bool force) {
  Clock::time_point now = Clock::now();
  Display& d = machine_.display;
  bool blink = BlinkOn(now);
  bool blinking = d.mode().text || d.mode().number == 10;
  if (force || image_.pixels.empty() || d.generation() != shown_generation_ ||
      d.latched() || (blinking && blink != shown_blink_)) {
    shown_generation_ = d.generation();  // before a latch moves it on
    d.TakeFrame(frame_);
    RenderFrame(frame_, blink, image_);
    shown_blink_ = blink;
  }
  bool pointer = machine_.mouse.pointer_visible();
  shown_pointer_ = pointer;
  // The pointer is where the driver has it, as the program sees it.
  shown_px_ = machine_.mouse.x();
  shown_py_ = machine_.mouse.y();
  const ModeInfo& mode = frame_.mode ? *frame_.mode : d.mode();
  Compose(image_, mode, pointer, std::clamp(shown_px_, 0, image_.width - 1),
          std::clamp(shown_py_, 0, image_.height - 1), argb_);

  // The system pointer shows only where ours does not.
  Uint32 flags = SDL_GetWindowFlags(sdl_->window);
  int want_cursor =
      (pointer || (flags & SDL_WINDOW_FULLSCREEN_DESKTOP)) ? SDL_DISABLE
                                                           : SDL_ENABLE;
  if (want_cursor != sdl_->cursor_shown) {
    SDL_ShowCursor(want_cursor);
    sdl_->cursor_shown = want_cursor;
  }

  // This refresh is spent even when it brings nothing new.
  last_present_ = now;
  if (!force && !window_dirty_ && argb_ == shown_) return;  // nothing new
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  if (!sdl_->texture || texture_w_ != image_.width ||
      texture_h_ != image_.height) {
    if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
    sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING,
                                      image_.width, image_.height);
    if (!sdl_->texture) return;  // tried again at the next frame
    SDL_SetTextureScaleMode(sdl_->texture, SDL_ScaleModeNearest);
    texture_w_ = image_.width;
    texture_h_ = image_.height;
  }
  SDL_UpdateTexture(sdl_->texture, nullptr, argb_.data(),
                    image_.width * int(sizeof(uint32_t)));
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_->renderer, &ow, &oh);
  Rect view = Letterbox(ow, oh);
  SDL_Rect dst{view.x, view.y, view.w, view.h};
  SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &dst);
  SDL_RenderPresent(sdl_->renderer);
  sdl_->presented = true;
  shown_.swap(argb_);
  last_present_ = now;
  window_dirty_ = false;
}

void SdlHost::Wait(Clock::time_point now, bool idle) {
  if (!idle) return;
  if (!idle_streak_) {
    idle_streak_ = true;
    idle_since_ = now;
  }
  // Short naps at first, so a program that is about to get input stays
  // quick; longer ones once it has been waiting a while.
  auto streak = now - idle_since_;
  auto nap = streak < milliseconds(100)   ? milliseconds(1)
             : streak < milliseconds(500) ? milliseconds(4)
                                          : milliseconds(10);
  const Display& d = machine_.display;
  bool pointer = machine_.mouse.pointer_visible();
  bool frame_waits =
      window_dirty_ || d.generation() != shown_generation_ || d.latched() ||
      pointer != shown_pointer_ ||
      (pointer && (machine_.mouse.x() != shown_px_ ||
                   machine_.mouse.y() != shown_py_));
  bool blinking = d.mode().text || d.mode().number == 10;
  auto wake = now + nap;
  if (frame_waits) wake = std::min(wake, last_present_ + frame_period_);
  if (blinking) {
    double t = std::chrono::duration<double>(now - start_).count();
    double next = (std::floor(t / kBlinkHalfPeriod) + 1) * kBlinkHalfPeriod;
    wake = std::min(wake, start_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(next)));
  }
  auto ms = std::chrono::duration_cast<milliseconds>(wake - now).count();
  if (ms <= 0) return;
  if (sdl_->x11_fd >= 0) {
    // On X11 the nap is a wait on the connection alone. A pump leaves no
    // event queued in the client, but drawing may read some in, so pump
    // after drawing before sleeping on the socket.
    if (sdl_->presented && Pump()) return;
    pollfd p{sdl_->x11_fd, POLLIN, 0};
    if (poll(&p, 1, int(ms)) != 0) events_waiting_ = true;
    return;
  }
  // The nap pumps the window's events itself: when it ends with none
  // waiting, the next turn need not pump again.
  events_waiting_ = SDL_WaitEventTimeout(nullptr, int(ms)) != 0;
  last_pump_ = Clock::now();
}

void SdlHost::Turn(Service service, bool idle) {
  Clock::time_point now = Clock::now();
  // A busy program pumps once a millisecond. A waiting one pumps when its
  // nap saw the connection stir, and every few frames in any case.
  auto every = idle && sdl_->x11_fd >= 0 ? milliseconds(32) : milliseconds(1);
  if (events_waiting_ || now - last_pump_ >= every) Pump();
  ThrowIfClosed();
  DrainKeys();
  if (service == Service::kMouse) ApplyMouse();
  if (service != Service::kClock && !idle) idle_streak_ = false;
  MaybePresent(now);
  Wait(now, idle);
}

void SdlHost::Yield() {
  Clock::time_point now = Clock::now();
  if (now - last_pump_ < milliseconds(10)) return;
  Pump();
  ThrowIfClosed();
  DrainKeys();
  MaybePresent(now);
}

void SdlHost::Beep(double hz, double seconds) {
  if (!sdl_->audio_tried) {
    sdl_->audio_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{}, have{};
      want.freq = 44100;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      sdl_->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      sdl_->audio_rate = want.freq;
    }
  }
  seconds = std::clamp(seconds, 0.0, 10.0);
  Clock::time_point start = Clock::now();
  if (sdl_->audio && hz > 0) {
    // A PC speaker square wave.
    size_t count = size_t(seconds * sdl_->audio_rate);
    std::vector<int16_t> samples(count);
    double period = sdl_->audio_rate / hz;
    for (size_t i = 0; i < count; ++i)
      samples[i] = std::fmod(double(i), period) < period / 2 ? 6000 : -6000;
    SDL_ClearQueuedAudio(sdl_->audio);
    SDL_QueueAudio(sdl_->audio, samples.data(),
                   Uint32(samples.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(sdl_->audio, 0);
  }
  auto length = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(seconds));
  // Wait for the tone, a little longer for the device to drain, never
  // longer than that.
  Clock::time_point end = start + length, limit = end + milliseconds(500);
  for (;;) {
    Clock::time_point now = Clock::now();
    Pump();
    ThrowIfClosed();
    DrainKeys();
    MaybePresent(now);
    bool drained = !sdl_->audio || SDL_GetQueuedAudioSize(sdl_->audio) == 0;
    if ((now >= end && drained) || now >= limit) break;
    auto left = std::chrono::duration_cast<milliseconds>(
                    (now >= end ? limit : end) - now)
                    .count();
    SDL_WaitEventTimeout(nullptr, int(std::clamp<int64_t>(left, 1, 10)));
  }
}

void SdlHost::Finish() {
  if (screenshot_.empty()) return;
  machine_.display.DropLatch();  // the visible page, as the display shows it
  FrameSource frame;
  machine_.display.PeekFrame(frame);
  Image picture;
  RenderFrame(frame, /*blink_on=*/true, picture);
  WritePng(picture, screenshot_);
}

}  // namespace platform::hosts
