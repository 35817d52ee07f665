/*
 * Turns text requests into textures through SDL_ttf, keeping opened fonts in a map keyed by file
 * and size until destruction. Until start() has succeeded, render() gives null.
 */
#include "engine/sdl/sdl_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/sdl/sdl_textures.h"

namespace engine::sdl {

SdlFonts::~SdlFonts() {
  // Fonts are closed before TTF_Quit, which shuts down the library they belong to.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (started_) TTF_Quit();
}

bool SdlFonts::start() {
  started_ = TTF_Init() == 0;
  if (!started_) logWarning(std::string("cannot start fonts: ") + TTF_GetError());
  return started_;
}

Ref<Texture> SdlFonts::render(SDL_Renderer* renderer, const TextRequest& r) {
  if (r.text.empty() || !started_) return nullptr;
  const auto key = std::make_pair(r.fontFile, r.size);
  TTF_Font* font = nullptr;
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    font = it->second;
  } else {
    font = TTF_OpenFont(r.fontFile.c_str(), r.size);
    // A failure is not cached, so the next request tries the file again.
    if (!font) return nullptr;
    fonts_[key] = font;
  }
  const SDL_Color white{255, 255, 255, 255};
  // A negative wrap width becomes 0 first, since the unsigned cast would turn -1 into 4294967295.
  SDL_Surface* s =
      TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), white, static_cast<Uint32>(std::max(0, r.wrapWidth)));
  if (!s) return nullptr;
  Ref<Texture> t = textureFromSurface(renderer, s, "");
  SDL_FreeSurface(s);
  return t;
}

}  // namespace engine::sdl
