#include "platform/hosts/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif
#include <glob.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "imaging/geometry.h"
#include "platform/hosts/frame_view.h"
#include "platform/hosts/library_log.h"
#include "platform/hosts/png_file.h"
#include "platform/hosts/run_control.h"
#include "platform/hosts/signals.h"
#include "platform/hosts/speaker.h"

namespace platform::hosts {

using imaging::PlanView;
using imaging::Scaler;
using imaging::Scaling;
using imaging::View;

struct SdlHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Texture* target = nullptr;  // the whole-multiple enlargement (GPU)
  int target_w = 0, target_h = 0;
  bool gpu = false;  // drawn by a renderer; else into the window surface
  // The software path: the view planned for the surface last drawn.
  Scaler scaler;
  SDL_Surface* surface = nullptr;
  int plan_w = 0, plan_h = 0, plan_sw = 0, plan_sh = 0;
  Scaling plan_scaling = Scaling::kSharp;
  std::vector<uint32_t> canvas;  // for a surface not of 32-bit pixels
  Speaker speaker;
  int cursor_shown = -1;  // SDL_ShowCursor state set last (-1: not yet)
  int x11_fd = -1;        // the X connection, when the window is on X11
  bool presented = false;  // drawn since the last pump

  ~Sdl() {
    LibraryOutput quiet;
    speaker.Close();
    if (target) SDL_DestroyTexture(target);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

namespace {

using std::chrono::milliseconds;

// Whether a GPU could drive OpenGL here: without a DRI device only a
// software rasterizer can, and loading it (and LLVM) costs more than
// scaling a small picture on the CPU.
bool GpuDeviceExists() {
  glob_t g{};
  bool found = glob("/dev/dri/renderD*", 0, nullptr, &g) == 0 && g.gl_pathc > 0;
  globfree(&g);
  return found;
}

// Whether a window manager runs on the window's X display (one that
// would carry out a fullscreen request).
bool WindowManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11)
    return true;
  ::Display* x = wm.info.x11.display;
  Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &items, &after,
                                  &data) == Success &&
               type == XA_WINDOW && items == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

// Whether the renderer's OpenGL is a software rasterizer.
bool SoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return true;
  std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return name == "software";
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* what = get ? get(0x1F01) : nullptr;  // GL_RENDERER
  if (!what) return true;
  std::string r = reinterpret_cast<const char*>(what);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (r.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

SdlHost::SdlHost(HostPort port, const std::string& title)
    : port_(port),
      sdl_(std::make_unique<Sdl>()),
      clock_(Clock::now()),
      pacer_(clock_.opened()) {
  LibraryOutput quiet;  // the video libraries' own messages
  SDL_LogSetOutputFunction(
      [](void*, int, SDL_LogPriority, const char* message) {
        LibraryLine(std::string("SDL: ") + message);
      },
      nullptr);
  // SIGINT and SIGTERM are the program's lifetime's (signals.h), not a
  // closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  // With no session bus announced, the input-method probe would have D-Bus
  // launch a bus of its own (a fork, ~3 ms) that no input method is on.
  if (!set("DBUS_SESSION_BUS_ADDRESS")) {
    const char* run = SDL_getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (!run || !*run ||
        !std::filesystem::exists(std::string(run) + "/bus", ec))
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  }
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
  imaging::DefaultWindowSize(port_.mode().width, usable_w, usable_h, w, h);
  // Made hidden: a window shown before its renderer exists flashes. Where
  // a GPU may exist, an OpenGL renderer draws (made for OpenGL from the
  // start, or the renderer would replace the window); where only a
  // software rasterizer would, the picture is scaled into the window's own
  // surface instead.
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (GpuDeviceExists()) {
    sdl_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                         SDL_WINDOWPOS_CENTERED, w, h, flags | SDL_WINDOW_OPENGL);
    if (sdl_->window)
      sdl_->renderer =
          SDL_CreateRenderer(sdl_->window, -1, SDL_RENDERER_ACCELERATED);
    if (sdl_->renderer && SoftwareGl(sdl_->renderer)) {
      SDL_DestroyRenderer(sdl_->renderer);
      sdl_->renderer = nullptr;
    }
    if (!sdl_->renderer && sdl_->window) {
      SDL_DestroyWindow(sdl_->window);
      sdl_->window = nullptr;
    }
    sdl_->gpu = sdl_->renderer != nullptr;
  }
  if (!sdl_->window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
  }
  if (!sdl_->window) {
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
    pacer_.set_period(
        std::chrono::nanoseconds(1'000'000'000 / dm.refresh_rate));
  SDL_StartTextInput();
  port_.Attach(*this);
  last_pump_ = Clock::now() - milliseconds(1000);
  Pump();
  Present(true);
}

SdlHost::~SdlHost() { port_.Detach(*this); }

double SdlHost::Now() { return clock_.Program(Clock::now()); }

double SdlHost::ShowTime() const { return clock_.Show(Clock::now()); }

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
  ThrowIfSignalled();
  if (!control_) return;
  switch (control_->Poll(Now(), Clock::now())) {
    case RunControl::Ask::kNone: break;
    case RunControl::Ask::kEnd: throw WindowClosed{};
    case RunControl::Ask::kAgain: throw control_->again();
  }
}

void SdlHost::SetFullscreen(bool on) {
  if (on != fullscreen_) ToggleFullscreen();
}

void SdlHost::Release(HostPort port) {
  port_.Detach(*this);
  port_ = port;
  keys_.clear();
  mouse_.clear();
}

void SdlHost::TakeOver(HostPort port, double now) {
  Release(port);
  port_.Attach(*this);
  clock_.SetProgram(now, Clock::now());
  // A replay hands over at its slide's wait: shown now, and for a
  // recording that slide again. A fresh run shows its first frame when one
  // is due (it has drawn nothing yet).
  if (now > 0) {
    Present(true);
    if (observer_) observer_->WaitBegins(ShowTime());
  } else {
    retake_ = true;
  }
}

void SdlHost::Hold() {
  for (;;) Turn(Service::kKeyboard, true);
}

void SdlHost::WaitBegins() {
  if (control_) {
    // The slide is the visible page (a latched flip is not waited on).
    DisplayPort d = port_.display();
    d.DropLatch();
    FrameSource screen;
    d.PeekFrame(screen);
    control_->WaitBegins(screen, Now());
  }
  Yield();
  if (!observer_) return;
  // A recorded slide is shown at once, as it is.
  if (pacer_.PageChanged(Current(), Clock::now())) Present(false);
  observer_->WaitBegins(ShowTime());
}

bool SdlHost::WaitEnded() { return control_ && control_->wait_ended(); }

Picture SdlHost::Current() const {
  const MouseDriver& mouse = port_.mouse_driver();
  Picture p;
  HostPort port = port_;
  p.generation = port.display().generation();
  p.latched = port.display().latched();
  p.blinks = port_.mode().blinks;
  p.pointer = mouse.pointer_visible();
  p.px = mouse.x();
  p.py = mouse.y();
  return p;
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
  translator_.Flush(translated_);
  QueueTranslated();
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
          pacer_.WindowDirty();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      pacer_.Busy();
      switch (translator_.KeyDown(e.key, translated_)) {
        case KeyTranslator::Hotkey::kToggleFullscreen:
          ToggleFullscreen();
          break;
        case KeyTranslator::Hotkey::kScreenshot:
          SaveScreenshot();
          break;
        case KeyTranslator::Hotkey::kNone:
          // A presenter key is the window's: no key, no text for the program.
          if (control_ &&
              control_->Key(PresenterKeyOf(
                  e.key.keysym.scancode,
                  e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))) {
            translated_.clear();
            translator_.DropText();
          }
          break;
      }
      QueueTranslated();
      break;
    case SDL_TEXTINPUT:
      pacer_.Busy();
      translator_.Text(e.text.text, translated_);
      QueueTranslated();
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
      pacer_.Busy();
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

void SdlHost::QueueTranslated() {
  if (control_ && !control_->keys_reach_program()) translated_.clear();
  keys_.insert(keys_.end(), translated_.begin(), translated_.end());
  translated_.clear();
  DrainKeys();
}

void SdlHost::DrainKeys() {
  while (!keys_.empty() && port_.PushKey(keys_.front())) keys_.pop_front();
}

void SdlHost::OutputSize(int& w, int& h) const {
  w = h = 0;
  if (sdl_->renderer) {
    SDL_GetRendererOutputSize(sdl_->renderer, &w, &h);
    return;
  }
  SDL_GetWindowSizeInPixels(sdl_->window, &w, &h);
}

void SdlHost::set_scaling(Scaling scaling) {
  scaling_ = scaling;
  pacer_.WindowDirty();
}

void SdlHost::MapMouse(int wx, int wy, int& x, int& y) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(sdl_->window, &ww, &wh);
  OutputSize(ow, oh);
  double sx = ww > 0 ? double(ow) / ww : 1.0;
  double sy = wh > 0 ? double(oh) / wh : 1.0;
  const ModeInfo& mode = port_.mode();
  View view = PlanView(scaling_, ow, oh, mode.width, mode.height);
  imaging::OutputToMode(view.out, mode.width, mode.height, (wx + 0.5) * sx,
               (wy + 0.5) * sy, x, y);
}

void SdlHost::ToggleFullscreen() {
  SDL_Window* w = sdl_->window;
  if (!fullscreen_) {
    // Kept to come back to: without a window manager nothing else
    // remembers the window's place and size.
    SDL_GetWindowPosition(w, &windowed_x_, &windowed_y_);
    SDL_GetWindowSize(w, &windowed_w_, &windowed_h_);
    managed_ = WindowManaged(w);
    SDL_Rect screen{};
    if (managed_) {
      fullscreen_ = SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    } else if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)),
                                    &screen) == 0) {
      // Nobody to ask: the window itself covers the screen, frameless.
      SDL_SetWindowBordered(w, SDL_FALSE);
      SDL_SetWindowPosition(w, screen.x, screen.y);
      SDL_SetWindowSize(w, screen.w, screen.h);
      fullscreen_ = true;
    }
  } else {
    if (managed_) SDL_SetWindowFullscreen(w, 0);
    else SDL_SetWindowBordered(w, SDL_TRUE);
    if (windowed_w_ > 0 && windowed_h_ > 0) {
      SDL_SetWindowSize(w, windowed_w_, windowed_h_);
      SDL_SetWindowPosition(w, windowed_x_, windowed_y_);
    }
    fullscreen_ = false;
  }
  pacer_.WindowDirty();
}

void SdlHost::WriteShot(const Image& picture, const std::string& path) {
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  const ModeInfo& mode = port_.mode();
  WriteScreenshot(picture, mode, screenshot_sharp_, ow, oh, path);
}

void SdlHost::SaveScreenshot() {
  Image picture = image_;
  if (picture.pixels.empty()) {
    FrameSource frame;
    port_.display().PeekFrame(frame);
    RenderFrame(frame, true, picture);
  }
  namespace fs = std::filesystem;
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "wexa-%04d.png", n);
    std::error_code ec;
    if (fs::exists(name, ec) || ec) continue;
    try {
      WriteShot(picture, name);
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
  if (retake_ && pacer_.Due(now)) {
    retake_ = false;  // another machine's pages: the pacer cannot compare
    Present(true);
    return;
  }
  if (pacer_.Due(now) && pacer_.Changed(Current(), now)) Present(false);
}

void SdlHost::Present(bool force) {
  Clock::time_point now = Clock::now();
  DisplayPort d = port_.display();
  const Picture current = Current();
  if (force || image_.pixels.empty() || pacer_.PageChanged(current, now)) {
    bool blink = pacer_.BlinkOn(now);
    pacer_.PageShown(d.generation(), blink);  // before a latch moves it on
    d.TakeFrame(frame_);
    RenderFrame(frame_, blink, image_);
    if (observer_) observer_->Frame(image_, clock_.Show(now));
  }
  bool pointer = current.pointer;
  // The pointer is where the driver has it, as the program sees it.
  pacer_.PointerShown(pointer, current.px, current.py);
  const ModeInfo& mode = frame_.mode ? *frame_.mode : d.mode();
  Compose(image_, mode, pointer, std::clamp(current.px, 0, image_.width - 1),
          std::clamp(current.py, 0, image_.height - 1), argb_);

  // The system pointer shows only where ours does not.
  Uint32 flags = SDL_GetWindowFlags(sdl_->window);
  int want_cursor = pointer || fullscreen_ ? SDL_DISABLE : SDL_ENABLE;
  if (want_cursor != sdl_->cursor_shown) {
    SDL_ShowCursor(want_cursor);
    sdl_->cursor_shown = want_cursor;
  }

  // This refresh is spent even when it brings nothing new.
  pacer_.Refreshed(now);
  if (!force && !pacer_.window_dirty() && argb_ == shown_) return;
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
  if (sdl_->gpu)
    PaintGpu();
  else
    PaintSoftware(force || pacer_.window_dirty());
  sdl_->presented = true;
  shown_.swap(argb_);
  pacer_.WindowDrawn();
}

void SdlHost::PaintGpu() {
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
  OutputSize(ow, oh);
  View view = PlanView(scaling_, ow, oh, image_.width, image_.height);
  SDL_Rect dst{view.out.x, view.out.y, view.out.w, view.out.h};
  SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl_->renderer);
  SDL_Texture* source = sdl_->texture;
  if (view.linear) {
    // Whole multiples first (nearest), then linearly to the exact size.
    int tw = image_.width * view.fx, th = image_.height * view.fy;
    if (!sdl_->target || sdl_->target_w != tw || sdl_->target_h != th) {
      if (sdl_->target) SDL_DestroyTexture(sdl_->target);
      sdl_->target = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, tw, th);
      sdl_->target_w = tw;
      sdl_->target_h = th;
      if (sdl_->target)
        SDL_SetTextureScaleMode(sdl_->target, SDL_ScaleModeLinear);
    }
    if (sdl_->target && SDL_SetRenderTarget(sdl_->renderer, sdl_->target) == 0) {
      SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
      SDL_SetRenderTarget(sdl_->renderer, nullptr);
      source = sdl_->target;
    }
  }
  SDL_RenderCopy(sdl_->renderer, source, nullptr, &dst);
  SDL_RenderPresent(sdl_->renderer);
}

void SdlHost::PaintSoftware(bool full) {
  SDL_Surface* surface = SDL_GetWindowSurface(sdl_->window);
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  const int sw = image_.width, sh = image_.height;
  Sdl& g = *sdl_;
  if (surface != g.surface || surface->w != g.plan_w ||
      surface->h != g.plan_h || sw != g.plan_sw || sh != g.plan_sh ||
      scaling_ != g.plan_scaling) {
    g.scaler.Plan(PlanView(scaling_, surface->w, surface->h, sw, sh), sw, sh);
    g.surface = surface;
    g.plan_w = surface->w;
    g.plan_h = surface->h;
    g.plan_sw = sw;
    g.plan_sh = sh;
    g.plan_scaling = scaling_;
    full = true;
  }
  if (shown_.size() != argb_.size()) full = true;
  // The source pixels that changed since the window was drawn.
  imaging::Rect changed{0, 0, sw, sh};
  if (!full) {
    changed = imaging::ChangedRect(argb_.data(), shown_.data(), sw, sh);
    if (changed.empty()) return;
  }
  const View& v = g.scaler.view();
  int c0 = 0, c1 = v.out.w, r0 = 0, r1 = v.out.h;
  if (!full) {
    g.scaler.OutputSpan(false, changed.x, changed.x + changed.w, c0, c1);
    g.scaler.OutputSpan(true, changed.y, changed.y + changed.h, r0, r1);
  }
  const bool direct = surface->format->BytesPerPixel == 4 &&
                      (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                       surface->format->format == SDL_PIXELFORMAT_ARGB8888);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (direct) {
    g.scaler.Scale(argb_.data(), static_cast<uint32_t*>(surface->pixels),
                   surface->pitch / 4, r0, r1, c0, c1);
  } else {
    g.canvas.resize(size_t(surface->w) * surface->h);
    g.scaler.Scale(argb_.data(), g.canvas.data(), surface->w, r0, r1, c0, c1);
    const uint32_t* from =
        g.canvas.data() + size_t(v.out.y + r0) * surface->w + v.out.x + c0;
    auto* to = static_cast<uint8_t*>(surface->pixels) +
               size_t(v.out.y + r0) * surface->pitch +
               size_t(v.out.x + c0) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(c1 - c0, r1 - r0, SDL_PIXELFORMAT_ARGB8888, from,
                      surface->w * 4, surface->format->format, to,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (full) {
    SDL_UpdateWindowSurface(sdl_->window);
  } else {
    SDL_Rect r{v.out.x + c0, v.out.y + r0, c1 - c0, r1 - r0};
    SDL_UpdateWindowSurfaceRects(sdl_->window, &r, 1);
  }
}

void SdlHost::Wait(Clock::time_point now, bool idle) {
  if (!idle) return;
  auto wake = pacer_.Wake(now, Current());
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
  if (control_) control_->Turn(service);
  if (events_waiting_ || now - last_pump_ >= every) Pump();
  ThrowIfClosed();
  DrainKeys();
  if (service == Service::kMouse) ApplyMouse(port_, mouse_);
  if (service != Service::kClock && !idle) pacer_.Busy();
  MaybePresent(now);
  Wait(now, idle);
}

void SdlHost::Yield() {
  Clock::time_point now = Clock::now();
  if (control_) control_->Busy();
  if (now - last_pump_ < milliseconds(10)) return;
  Pump();
  ThrowIfClosed();
  DrainKeys();
  MaybePresent(now);
}

void SdlHost::Beep(double hz, double seconds) {
  seconds = std::clamp(seconds, 0.0, 10.0);
  if (observer_) observer_->Beep(ShowTime(), hz, seconds);
  if (control_) control_->Busy();
  Clock::time_point start = Clock::now();
  sdl_->speaker.Start(hz, seconds);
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
    bool drained = sdl_->speaker.Drained();
    if ((now >= end && drained) || now >= limit) break;
    auto left = std::chrono::duration_cast<milliseconds>(
                    (now >= end ? limit : end) - now)
                    .count();
    SDL_WaitEventTimeout(nullptr, int(std::clamp<int64_t>(left, 1, 10)));
  }
}

// Recording: observer hooks.
void SdlHost::set_observer(FrameObserver* observer) {
  observer_ = observer;
  if (observer_ && !image_.pixels.empty()) observer_->Frame(image_, ShowTime());
}

void SdlHost::SetTitle(const std::string& title) {
  if (sdl_->window) SDL_SetWindowTitle(sdl_->window, title.c_str());
}

void SdlHost::Finish() {
  // What the screen shows at the end: the visible page.
  DisplayPort d = port_.display();
  d.DropLatch();
  auto save = [&] {
    if (screenshot_.empty()) return;
    FrameSource frame;
    d.PeekFrame(frame);
    Image picture;
    RenderFrame(frame, /*blink_on=*/true, picture);
    WriteShot(picture, screenshot_);
  };
  if (observer_) {
    FrameObserver* observer = observer_;
    observer_ = nullptr;
    if (pacer_.PageChanged(Current(), Clock::now())) {
      FrameSource frame;
      d.PeekFrame(frame);
      Image picture;
      RenderFrame(frame, pacer_.BlinkOn(Clock::now()), picture);
      observer->Frame(picture, ShowTime());
    }
    try {
      observer->Finish(ShowTime());
    } catch (const HostFailure&) {
      save();
      throw;
    }
  }
  save();
}

}  // namespace platform::hosts
