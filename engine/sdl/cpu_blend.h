#pragma once

#include <cstddef>

#include "engine/base/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;

namespace engine::sdl {

// The fallback for blend functions a renderer cannot do itself (SDL's software renderer has no
// custom blend modes): each quad is drawn alone into a scratch target to learn its pixels, which
// are then blended with the target's on the CPU and written back.
class CpuBlend {
 public:
  explicit CpuBlend(SDL_Renderer* renderer) : renderer_(renderer) {}
  CpuBlend(const CpuBlend&) = delete;
  CpuBlend& operator=(const CpuBlend&) = delete;
  ~CpuBlend();

  // Draws the `count` vertices (whole quads) of `v` into the render texture `target` (null: the
  // screen). False if the pixels could not be read or written.
  bool draw(SDL_Texture* texture, SDL_Texture* target, const SDL_Vertex* v, size_t count, BlendFunc blend);

 private:
  // Writes blended pixels back onto the screen, which cannot be written to directly.
  bool copyToScreen(const SDL_Rect& r, const void* pixels, int pitch);

  SDL_Renderer* renderer_;
  // Where a brush is drawn alone; grown on demand.
  SDL_Texture* scratch_ = nullptr;
  int scratchW_ = 0, scratchH_ = 0;
  SDL_Texture* patch_ = nullptr;
  int patchW_ = 0, patchH_ = 0;
};

}  // namespace engine::sdl
