/*
 * Draws the composed picture into an SDL window, either through a renderer or on the window's
 * surface. Both painters ask PlanView where the enlarged picture goes and leave black around it.
 * The GPU one uploads and redraws everything at each call; the surface one keeps its scaling plan
 * between calls, compares the picture with the one shown, and redraws only the span that differs
 * unless a full drawing is needed.
 */
#include "hosts/window/painters.h"

#include <algorithm>

#include "imaging/image.h"

namespace hosts {

namespace {

using imaging::PlanView;
using imaging::Scaling;
using imaging::View;

// Ignores `shown` and `full`, since SDL does not promise that the back buffer keeps its contents
// after a present: every frame is drawn whole.
class GpuPainter final : public Painter {
 public:
  explicit GpuPainter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      max_w_ = info.max_texture_width;
      max_h_ = info.max_texture_height;
    }
  }
  ~GpuPainter() override {
    // The textures go before the renderer, because destroying the renderer frees its textures and
    // would leave these pointers dangling.
    if (target_) SDL_DestroyTexture(target_);
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  void OutputSize(int& w, int& h) const override {
    w = h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }

  void Paint(const std::vector<uint32_t>& picture,
             const std::vector<uint32_t>& /*shown*/, int width, int height,
             Scaling scaling, bool /*full*/) override {
    if (!texture_ || texture_w_ != width || texture_h_ != height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, width, height);
      if (!texture_) return;  // tried again at the next frame
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      texture_w_ = width;
      texture_h_ = height;
    }
    // The pitch is in bytes: a picture 640 pixels wide has rows of 2560.
    SDL_UpdateTexture(texture_, nullptr, picture.data(),
                      width * int(sizeof(uint32_t)));
    int ow = 0, oh = 0;
    OutputSize(ow, oh);
    View view = PlanView(scaling, ow, oh, width, height);
    SDL_Rect dst{view.out.x, view.out.y, view.out.w, view.out.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Texture* source = texture_;
    if (view.linear) {
      // Whole multiples first (nearest), then linearly to the exact size;
      // no larger than the device's textures.
      if (max_w_ > 0) view.fx = std::max(1, std::min(view.fx, max_w_ / width));
      // With a limit of 2048 and a height of 480 the quotient is 4, so a factor of 6 becomes 4 and
      // the target is 1920 high. The outer max keeps the factor at 1 or more when the quotient is
      // 0.
      if (max_h_ > 0) view.fy = std::max(1, std::min(view.fy, max_h_ / height));
      int tw = width * view.fx, th = height * view.fy;
      if (!target_ || target_w_ != tw || target_h_ != th) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, tw, th);
        target_w_ = tw;
        target_h_ = th;
        if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
      }
      // If there is no target, or it cannot be selected, source stays the plain texture and the
      // picture is stretched from it by nearest instead.
      if (target_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        // Back to the window, or the final copy would not land on it.
        SDL_SetRenderTarget(renderer_, nullptr);
        source = target_;
      }
    }
    SDL_RenderCopy(renderer_, source, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  SDL_Texture* target_ = nullptr;  // the whole-multiple enlargement
  int target_w_ = 0, target_h_ = 0;
  int max_w_ = 0, max_h_ = 0;  // the largest texture (0: not known)
};

// Scales on the CPU into the surface SDL keeps for the window. That surface belongs to the window,
// so it is fetched at each Paint and not freed here.
class SurfacePainter final : public Painter {
 public:
  explicit SurfacePainter(SDL_Window* window) : window_(window) {}

  void OutputSize(int& w, int& h) const override {
    w = h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }

  void Paint(const std::vector<uint32_t>& picture,
             const std::vector<uint32_t>& shown, int sw, int sh,
             Scaling scaling, bool full) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    // A new surface, size or scaling makes the old plan and the old pixels useless, so the view is
    // planned again and all of it drawn. The first Paint comes this way too, as surface_ starts
    // null.
    if (surface != surface_ || surface->w != plan_w_ || surface->h != plan_h_ ||
        sw != plan_sw_ || sh != plan_sh_ || scaling != plan_scaling_) {
      scaler_.Plan(PlanView(scaling, surface->w, surface->h, sw, sh), sw, sh);
      surface_ = surface;
      plan_w_ = surface->w;
      plan_h_ = surface->h;
      plan_sw_ = sw;
      plan_sh_ = sh;
      plan_scaling_ = scaling;
      full = true;
    }
    // Without a shown picture of the same size there is nothing to compare pixel by pixel.
    if (shown.size() != picture.size()) full = true;
    // The source pixels that changed since the window was drawn.
    imaging::Rect changed{0, 0, sw, sh};
    if (!full) {
      changed = imaging::ChangedRect(picture.data(), shown.data(), sw, sh);
      if (changed.empty()) return;
    }
    const View& v = scaler_.view();
    // Columns c0 to c1 and rows r0 to r1, ends excluded, count from the corner of the enlarged
    // picture, not of the surface.
    int c0 = 0, c1 = v.out.w, r0 = 0, r1 = v.out.h;
    if (!full) {
      scaler_.OutputSpan(false, changed.x, changed.x + changed.w, c0, c1);
      scaler_.OutputSpan(true, changed.y, changed.y + changed.h, r0, r1);
    }
    // Both formats keep red, green and blue where the picture's 0xAARRGGBB has them, so the scaler
    // can write straight into the surface.
    const bool direct = surface->format->BytesPerPixel == 4 &&
                        (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                         surface->format->format == SDL_PIXELFORMAT_ARGB8888);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (full)
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (direct) {
      scaler_.Scale(picture.data(), static_cast<uint32_t*>(surface->pixels),
                    surface->pitch / 4, r0, r1, c0, c1);
    } else {
      // As large as the surface, so that a pixel has the same row and column in both.
      canvas_.resize(size_t(surface->w) * surface->h);
      scaler_.Scale(picture.data(), canvas_.data(), surface->w, r0, r1, c0, c1);
      // With out.x 40, c0 10, out.y 0, r0 5 and a surface 800 wide, `from` is 5 * 800 + 50 = 4050
      // pixels in. At 2 bytes a pixel and a pitch of 1600, `to` is 8100 bytes in.
      const uint32_t* from =
          canvas_.data() + size_t(v.out.y + r0) * surface->w + v.out.x + c0;
      auto* to = static_cast<uint8_t*>(surface->pixels) +
                 size_t(v.out.y + r0) * surface->pitch +
                 size_t(v.out.x + c0) * surface->format->BytesPerPixel;
      SDL_ConvertPixels(c1 - c0, r1 - r0, SDL_PIXELFORMAT_ARGB8888, from,
                        surface->w * 4, surface->format->format, to,
                        surface->pitch);
    }
    // SDL wants the surface unlocked before it is copied to the window.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (full) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_Rect r{v.out.x + c0, v.out.y + r0, c1 - c0, r1 - r0};
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
  }

 private:
  SDL_Window* window_;
  // The view planned for the surface last drawn.
  imaging::Scaler scaler_;
  // Only compared with the current surface, to tell whether the plan still holds.
  SDL_Surface* surface_ = nullptr;
  int plan_w_ = 0, plan_h_ = 0, plan_sw_ = 0, plan_sh_ = 0;
  Scaling plan_scaling_ = Scaling::kSharp;
  std::vector<uint32_t> canvas_;  // for a surface not of 32-bit pixels
};

}  // namespace

std::unique_ptr<Painter> MakeGpuPainter(SDL_Renderer* renderer) {
  return std::make_unique<GpuPainter>(renderer);
}

// The painter keeps the bare window pointer, so the window must outlive it.
std::unique_ptr<Painter> MakeSurfacePainter(SDL_Window* window) {
  return std::make_unique<SurfacePainter>(window);
}

}  // namespace hosts
