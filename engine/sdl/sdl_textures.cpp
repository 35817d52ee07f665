#include "engine/sdl/sdl_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/log.h"

namespace engine::sdl {
namespace {
void destroyTexture(void* native) { SDL_DestroyTexture(static_cast<SDL_Texture*>(native)); }

Ref<Texture> wrap(SDL_Texture* tex, int w, int h, const std::string& name) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  Ref<Texture> t = makeRef<Texture>(tex, w, h, name);
  t->setDestroyer(destroyTexture);
  return t;
}
}  // namespace

SDL_Texture* nativeOf(const Texture* texture) {
  return texture ? static_cast<SDL_Texture*>(texture->native()) : nullptr;
}

Ref<Texture> textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& name) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  if (!tex) return nullptr;
  return wrap(tex, surface->w, surface->h, name);
}

Ref<Texture> loadTexture(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name) {
  SDL_Surface* surface = IMG_Load(resolvedPath.c_str());
  if (!surface) return nullptr;
  Ref<Texture> t = textureFromSurface(renderer, surface, name);
  SDL_FreeSurface(surface);
  return t;
}

Ref<Texture> createTarget(SDL_Renderer* renderer, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, width, height);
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
