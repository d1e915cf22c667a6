#include "hosts/window/sdl_window.h"

#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif
#include <glob.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "imaging/geometry.h"
#include "platform/host.h"

namespace hosts {

namespace {

[[noreturn]] void NoWindow(const std::string& why) {
  throw platform::HostFailure(
      "cannot open a window (" + why + "); use --headless to run without one",
      platform::kExitFailure);
}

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

SdlWindow::SdlWindow(Services& services, const std::string& title,
                     int mode_width)
    : services_(services), speaker_(services) {
  QuietLibraries quiet(services_);  // the video libraries' own messages
  SDL_LogSetOutputFunction(
      [](void* shell, int, SDL_LogPriority, const char* message) {
        static_cast<Services*>(shell)->LibraryLine(std::string("SDL: ") +
                                                   message);
      },
      &services_);
  // SIGINT and SIGTERM are the program's lifetime's, not a closed window.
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
  // A failure ends SDL again (the destructor does not run then).
  struct Opening {
    SDL_Window*& window;
    bool done = false;
    ~Opening() {
      if (done) return;
      if (window) SDL_DestroyWindow(window);
      window = nullptr;
      SDL_Quit();
    }
  } opening{window_};
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    NoWindow(no_display ? "no display found: DISPLAY is not set"
                        : SDL_GetError());
  // Without a display SDL falls back to drivers that show nothing; only
  // take one of those when asked for by name.
  std::string driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !(wanted && driver == wanted))
    NoWindow(std::string("no display found") +
             (no_display ? ": DISPLAY is not set" : ""));
  SDL_Rect usable{};
  int usable_w = 0, usable_h = 0;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the window's frame and title bar.
    usable_w = std::max(320, usable.w - 16);
    usable_h = std::max(240, usable.h - 48);
  }
  int w = 0, h = 0;
  imaging::DefaultWindowSize(mode_width, usable_w, usable_h, w, h);
  // Made hidden: a window shown before its renderer exists flashes. Where
  // a GPU may exist, an OpenGL renderer draws (made for OpenGL from the
  // start, or the renderer would replace the window); where only a
  // software rasterizer would, the picture is scaled into the window's own
  // surface instead.
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  SDL_Renderer* renderer = nullptr;
  if (GpuDeviceExists()) {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h,
                               flags | SDL_WINDOW_OPENGL);
    if (window_)
      renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer && SoftwareGl(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
    if (!renderer && window_) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
    }
  }
  if (!window_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
  }
  if (!window_) NoWindow(SDL_GetError());
  painter_ = renderer ? MakeGpuPainter(renderer) : MakeSurfacePainter(window_);
  opening.done = true;
  SDL_SetWindowMinimumSize(window_, 160, 120);
  SDL_ShowWindow(window_);
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11)
    x11_fd_ = ConnectionNumber(wm.info.x11.display);
#endif
  SDL_StartTextInput();
}

SdlWindow::~SdlWindow() {
  QuietLibraries quiet(services_);
  speaker_.Close();
  painter_.reset();
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::chrono::nanoseconds SdlWindow::refresh_period() const {
  SDL_DisplayMode dm;
  if (SDL_GetWindowDisplayMode(window_, &dm) == 0 && dm.refresh_rate >= 24 &&
      dm.refresh_rate <= 480)
    return std::chrono::nanoseconds(1'000'000'000 / dm.refresh_rate);
  return std::chrono::nanoseconds(0);
}

bool SdlWindow::visible() const {
  return !(SDL_GetWindowFlags(window_) &
           (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

void SdlWindow::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::MapPointer(int wx, int wy, imaging::Scaling scaling,
                           int mode_w, int mode_h, int& x, int& y) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  painter_->OutputSize(ow, oh);
  double sx = ww > 0 ? double(ow) / ww : 1.0;
  double sy = wh > 0 ? double(oh) / wh : 1.0;
  imaging::View view = imaging::PlanView(scaling, ow, oh, mode_w, mode_h);
  imaging::OutputToMode(view.out, mode_w, mode_h, (wx + 0.5) * sx,
                        (wy + 0.5) * sy, x, y);
}

void SdlWindow::ToggleFullscreen() {
  SDL_Window* w = window_;
  if (!fullscreen_) {
    // Kept to come back to: without a window manager nothing else
    // remembers the window's place and size.
    SDL_GetWindowPosition(w, &windowed_x_, &windowed_y_);
    SDL_GetWindowSize(w, &windowed_w_, &windowed_h_);
    managed_ = WindowManaged(w);
    SDL_Rect screen{};
    if (managed_) {
      fullscreen_ =
          SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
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
}

void SdlWindow::ShowSystemPointer(bool show) {
  int want = show ? SDL_ENABLE : SDL_DISABLE;
  if (want == cursor_shown_) return;
  SDL_ShowCursor(want);
  cursor_shown_ = want;
}

}  // namespace hosts
