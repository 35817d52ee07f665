/*
 * Reads SDL's performance counter as seconds, counted from an arbitrary starting point.
 */
#include <SDL.h>

#include "engine/sdl/sdl_device.h"

namespace engine::sdl {

double SdlDevice::now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine::sdl
