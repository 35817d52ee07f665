#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/core/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

// Pictures on the renderer, as the engine's textures (linear filtering, alpha blending).
// Null when the file cannot be read or decoded.
Ref<Texture> loadTexture(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name);
// An RGBA8 render target, fully transparent. Null (logged) when it cannot be made.
Ref<Texture> createTarget(SDL_Renderer* renderer, int width, int height);
// A texture of a surface's pixels (the surface stays the caller's). Null when it cannot be made.
Ref<Texture> textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& name);
// The renderer's handle of an engine texture (null for none).
SDL_Texture* nativeOf(const Texture* texture);
// Whether every pixel of the texture is opaque (a picture without alpha): drawn at full
// opacity with the normal blend it can be copied instead of blended.
bool isOpaque(SDL_Texture* texture);
// The pixel layout of render targets (and of what the CPU blends) on this renderer: the
// screen's, alpha added, on SDL's software renderer (its blitters' fast path); BGRA on desktop
// OpenGL (llvmpipe's fast path, as its pictures); otherwise RGBA, the byte order OpenGL ES reads back.
unsigned targetFormat(SDL_Renderer* renderer);

}  // namespace engine::sdl
