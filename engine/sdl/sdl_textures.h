#pragma once

#include <string>

#include "engine/base/ref.h"
#include "engine/core/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

// Decodes pictures away from the thread that draws (a browser's own image decoder, off its
// page's thread), for the pictures loaded ahead; only on a renderer with an OpenGL context.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Starts decoding the file (nothing if it is already decoding or decoded).
  virtual void prepare(const std::string& resolvedPath) = 0;
  virtual bool isDecoding(const std::string& resolvedPath) = 0;
  // The size of a prepared picture whose decode has finished, and whether its file has no alpha
  // (as the file's own decoder would say); false when there is none (never prepared, dropped
  // or failed: the picture is decoded here instead).
  virtual bool decoded(const std::string& resolvedPath, int& width, int& height, bool& opaque) = 0;
  // Writes the decoded picture into the texture bound in the renderer's context (RGBA8, its
  // size) and lets the decoded copy go. False when it cannot.
  virtual bool upload(const std::string& resolvedPath) = 0;
};

// Pictures on the renderer, as the engine's textures (linear filtering, alpha blending).
// Null when the file cannot be read or decoded. A picture that `decoder` has decoded comes
// from there; any other is decoded now.
Ref<Texture> loadTexture(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name,
                         PictureDecoder* decoder = nullptr);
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
// screen's, alpha added, on SDL's software renderer (its blitters' fast path); otherwise the
// byte order OpenGL reads back.
unsigned targetFormat(SDL_Renderer* renderer);

}  // namespace engine::sdl
