// How the window's picture reaches the screen. Two painters behind one
// interface: an OpenGL renderer (a GPU draws: whole multiples by nearest,
// then linearly to the exact size), or the window's own surface (the CPU
// scales, and redraws only what changed).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/scaling.h"

namespace hosts {

class Painter {
 public:
  virtual ~Painter() = default;
  // The window's drawable pixels.
  virtual void OutputSize(int& w, int& h) const = 0;
  // Shows `picture` (`width` x `height`, 0xAARRGGBB) enlarged as `scaling`
  // says. `shown` is what the window shows now (empty, or a picture of the
  // same size); `full`: all of it must be drawn (exposed, resized).
  virtual void Paint(const std::vector<uint32_t>& picture,
                     const std::vector<uint32_t>& shown, int width,
                     int height, imaging::Scaling scaling, bool full) = 0;
};

// Draws with `renderer` (taken over: destroyed with the painter).
std::unique_ptr<Painter> MakeGpuPainter(SDL_Renderer* renderer);
// Draws into `window`'s surface.
std::unique_ptr<Painter> MakeSurfacePainter(SDL_Window* window);

}  // namespace hosts
