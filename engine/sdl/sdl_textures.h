#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

// Decodes pictures away from the thread that draws (a browser's own image decoder, off its
// page's thread), for the pictures loaded ahead; only on a renderer with an OpenGL context.
// A decoded picture comes in parts (bands of rows), so that writing a large one into its
// texture can be spread over frames.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Starts decoding the file (nothing if it is already decoding or decoded).
  virtual void prepare(const std::string& resolvedPath) = 0;
  virtual bool isDecoding(const std::string& resolvedPath) = 0;
  // The size of a prepared picture whose decode has finished, and whether its file has no alpha
  // (as the file's own decoder would say); false when there is none (never prepared, dropped
  // or failed).
  virtual bool decoded(const std::string& resolvedPath, int& width, int& height, bool& opaque) = 0;
  // Writes the next part of a decoded picture into the texture bound in the renderer's context
  // (RGBA8, the picture's size): how many parts are left (at 0 the decoded copy is gone), or -1
  // when it cannot (the decoded copy is gone too).
  virtual int uploadPart(const std::string& resolvedPath) = 0;
  // What the decoder found of a decoded picture's alpha, as Texture keeps it (Texture::
  // setSolidMask, setCover: sized for the picture); false when it knows nothing of it.
  virtual bool alphaMaps(const std::string& resolvedPath, std::vector<std::uint8_t>& solid,
                         std::vector<std::uint8_t>& cover) = 0;
  // Lets a prepared picture go, decoded or not.
  virtual void forget(const std::string& resolvedPath) = 0;
};

// The pictures loaded ahead through a PictureDecoder: each decoded elsewhere, then written into
// its texture a part a frame, and handed to loadTexture once it is whole. Holds a few at most.
class PicturesAhead {
 public:
  explicit PicturesAhead(PictureDecoder& decoder) : decoder_(decoder) {}
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  // Once a frame for each of the next pictures: starts its decode, and for the `next` one
  // writes a part of it once it is decoded.
  void advance(SDL_Renderer* renderer, const std::string& resolvedPath, bool next);
  // True while the picture is decoding or not yet whole in its texture.
  bool isPending(const std::string& resolvedPath);
  // The picture's texture, what is left of it written now; null when it has not been decoded
  // here (it is forgotten then, and the caller decodes it itself).
  Ref<Texture> take(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;  // made once the picture is decoded
    int width = 0;
    int height = 0;
    bool opaque = false;
    bool whole = false;
    bool mapsKnown = false;  // solid and cover below (an opaque picture is solid all over)
    std::vector<std::uint8_t> solid, cover;
    unsigned touched = 0;
  };
  // Writes one part; false when the picture cannot be had (the entry is gone then).
  bool writePart(SDL_Renderer* renderer, const std::string& path, Entry& e);
  void drop(const std::string& path);

  PictureDecoder& decoder_;
  std::map<std::string, Entry> entries_;
  unsigned clock_ = 0;
};

// Pictures on the renderer, as the engine's textures (linear filtering, alpha blending).
// Null when the file cannot be read or decoded. A picture that `ahead` has ready comes from
// there; any other is decoded now.
Ref<Texture> loadTexture(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name,
                         PicturesAhead* ahead = nullptr);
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
