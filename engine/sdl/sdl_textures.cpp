#include "engine/sdl/sdl_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/core/picture_size.h"

namespace engine::sdl {
namespace {
void destroyTexture(void* native) { SDL_DestroyTexture(static_cast<SDL_Texture*>(native)); }

// The mark of an opaque texture (its user data).
char kOpaqueMark;

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") == 0;
}

Uint32 screenFormat(SDL_Renderer* renderer) {
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  return window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
}

Ref<Texture> wrap(SDL_Texture* tex, int w, int h, const std::string& name) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  Ref<Texture> t = makeRef<Texture>(tex, w, h, name);
  t->setDestroyer(destroyTexture);
  return t;
}

// A texture in `format` made straight from a decoded picture: the pixels are converted into
// the texture's own memory, so no converted copy of the picture is held beside the decoded one
// and the texture (a full-screen picture is 4 to 6 MB). Null where that cannot be done: a
// palette or a colour key, which only a surface conversion turns into alpha.
Ref<Texture> convertedTexture(SDL_Renderer* renderer, SDL_Surface* surface, Uint32 format, const std::string& name) {
  if (surface->format->palette || SDL_HasColorKey(surface)) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (!tex) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    ok = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, format,
                           pixels, pitch) == 0;
    SDL_UnlockTexture(tex);
  }
  if (!ok) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  return wrap(tex, surface->w, surface->h, name);
}

// A texture of what `decoder` decoded of the file, or null (nothing decoded there, or no way to
// write it into a texture). Its pixels are in RGBA byte order.
Ref<Texture> decodedTexture(SDL_Renderer* renderer, PictureDecoder& decoder, const std::string& path,
                            const std::string& name) {
  int w = 0;
  int h = 0;
  bool opaque = false;
  if (!decoder.decoded(path, w, h, opaque)) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  bool ok = SDL_GL_BindTexture(tex, nullptr, nullptr) == 0;
  if (ok) {
    ok = decoder.upload(path);
    SDL_GL_UnbindTexture(tex);
  }
  if (!ok) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  Ref<Texture> t = wrap(tex, w, h, name);
  if (opaque) SDL_SetTextureUserData(tex, &kOpaqueMark);
  return t;
}
}  // namespace

SDL_Texture* nativeOf(const Texture* texture) {
  return texture ? static_cast<SDL_Texture*>(texture->native()) : nullptr;
}

bool isOpaque(SDL_Texture* texture) { return texture && SDL_GetTextureUserData(texture) == &kOpaqueMark; }

unsigned targetFormat(SDL_Renderer* renderer) {
  if (isSoftware(renderer) && screenFormat(renderer) == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_ARGB8888;
  return SDL_PIXELFORMAT_ABGR8888;
}

Ref<Texture> textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& name) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  if (!tex) return nullptr;
  return wrap(tex, surface->w, surface->h, name);
}

Ref<Texture> loadTexture(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name,
                         PictureDecoder* decoder) {
  // The size its header claims is checked before anything is decoded. The warning takes the
  // texture cache's key for a picture that will not decode, so the file is named once.
  if (const std::string refused = pictureRefusal(resolvedPath); !refused.empty()) {
    logWarningOnce("bad:" + name, "picture " + name + " is " + refused + ": not shown");
    return nullptr;
  }
  if (decoder) {
    if (Ref<Texture> t = decodedTexture(renderer, *decoder, resolvedPath, name)) return t;
  }
  SDL_Surface* surface = IMG_Load(resolvedPath.c_str());
  if (!surface) return nullptr;
  const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette;
  if (isSoftware(renderer)) {
    // In the layout of the screen (alpha aside), SDL's software blitters take their fast paths:
    // a picture in another byte order is blended pixel by pixel in generic code, several times
    // slower. An opaque picture keeps no alpha at all, so it can be copied instead of blended.
    const Uint32 screen = screenFormat(renderer);
    const Uint32 wanted = opaque ? screen : targetFormat(renderer);
    if (wanted != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != wanted) {
      if (Ref<Texture> t = convertedTexture(renderer, surface, wanted, name)) {
        SDL_FreeSurface(surface);
        if (opaque) SDL_SetTextureUserData(nativeOf(t.get()), &kOpaqueMark);
        return t;
      }
      if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, wanted, 0)) {
        SDL_FreeSurface(surface);
        surface = converted;
      }
    }
  }
  Ref<Texture> t = textureFromSurface(renderer, surface, name);
  SDL_FreeSurface(surface);
  if (t && opaque) SDL_SetTextureUserData(nativeOf(t.get()), &kOpaqueMark);
  return t;
}

Ref<Texture> createTarget(SDL_Renderer* renderer, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer, targetFormat(renderer), SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) {
    logWarning(std::string("cannot make a render texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Texture* old = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, tex);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  SDL_SetRenderTarget(renderer, old);
  Ref<Texture> t = wrap(tex, width, height, "");
  t->setRenderTarget(true);
  return t;
}

}  // namespace engine::sdl
