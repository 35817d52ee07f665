#include "engine/sdl/sdl_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/picture_size.h"

namespace engine::sdl {
namespace {
void destroyTexture(void* native) { SDL_DestroyTexture(static_cast<SDL_Texture*>(native)); }

// The mark of an opaque texture (its user data).
char kOpaqueMark;

bool isNamed(SDL_Renderer* renderer, const char* name) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, name) == 0;
}

bool isSoftware(SDL_Renderer* renderer) { return isNamed(renderer, "software"); }

// With no window the format is unknown, and loadTexture then leaves an opaque picture unconverted.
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

// A static texture of the surface's pixels in `format`, which desktop OpenGL keeps on the
// device alone (a streaming one would keep a copy in memory too). The common case, a PNG
// decoded in RGBA byte order wanted in BGRA, is swapped in the decoded pixels themselves, so
// no converted copy of a full-screen picture is made even for a moment.
Ref<Texture> staticTexture(SDL_Renderer* renderer, SDL_Surface* surface, Uint32 format, const std::string& name) {
  if (surface->format->palette || SDL_HasColorKey(surface)) {
    // Only a surface conversion turns a palette's colour key into alpha.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    if (!converted) return nullptr;
    Ref<Texture> t = staticTexture(renderer, converted, format, name);
    SDL_FreeSurface(converted);
    return t;
  }
  if (SDL_LockSurface(surface) != 0) return nullptr;
  const void* pixels = surface->pixels;
  int pitch = surface->pitch;
  std::vector<Uint8> converted;
  bool ok = true;
  if (surface->format->format == SDL_PIXELFORMAT_ABGR8888 && format == SDL_PIXELFORMAT_ARGB8888) {
    for (int y = 0; y < surface->h; ++y) {
      auto* p = static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
      for (int x = 0; x < surface->w; ++x, p += 4) std::swap(p[0], p[2]);
    }
  } else if (surface->format->format != format) {
    pitch = surface->w * 4;
    converted.resize(static_cast<size_t>(pitch) * static_cast<size_t>(surface->h));
    ok = SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch, format,
                           converted.data(), pitch) == 0;
    pixels = converted.data();
  }
  SDL_Texture* tex =
      ok ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h) : nullptr;
  ok = tex && SDL_UpdateTexture(tex, nullptr, pixels, pitch) == 0;
  SDL_UnlockSurface(surface);
  if (!ok) {
    if (tex) SDL_DestroyTexture(tex);
    return nullptr;
  }
  return wrap(tex, surface->w, surface->h, name);
}
// What the CPU keeps of a decoded picture's alpha: the texels a finger finds (see
// Texture::solidAt) and how much each square covers (Texture::coverAt).
struct AlphaMaps {
  std::vector<Uint8> solid, cover;
};

// From a picture with alpha in a byte of each 32-bit pixel; null (unknown) for any other layout.
std::optional<AlphaMaps> alphaMaps(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (f->BytesPerPixel != 4 || f->Amask == 0 || f->Ashift % 8 != 0 || SDL_LockSurface(s) != 0) return std::nullopt;
  constexpr int kTile = Texture::kCoverTile;
  const size_t row = (static_cast<size_t>(s->w) + 7) / 8;
  const size_t cols = static_cast<size_t>((s->w + kTile - 1) / kTile);
  AlphaMaps maps;
  maps.solid.assign(row * static_cast<size_t>(s->h), 0);
  // Per square: bit 0 some texel is not clear, bit 1 some texel is not opaque.
  std::vector<Uint8> seen(cols * static_cast<size_t>((s->h + kTile - 1) / kTile), 0);
  const int alphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? f->Ashift / 8 : 3 - f->Ashift / 8;
  for (int y = 0; y < s->h; ++y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    Uint8* out = &maps.solid[static_cast<size_t>(y) * row];
    Uint8* squares = &seen[static_cast<size_t>(y / kTile) * cols];
    for (int x = 0; x < s->w; ++x) {
      const Uint8 a = p[static_cast<size_t>(x) * 4 + static_cast<size_t>(alphaByte)];
      if (a > Texture::kSolidAlpha) out[x / 8] = static_cast<Uint8>(out[x / 8] | (1u << (x % 8)));
      squares[x / kTile] = static_cast<Uint8>(squares[x / kTile] | (a != 0 ? 1 : 0) | (a != 255 ? 2 : 0));
    }
  }
  SDL_UnlockSurface(s);
  maps.cover.resize(seen.size());
  for (size_t i = 0; i < seen.size(); ++i)
    maps.cover[i] = static_cast<Uint8>(seen[i] == 1   ? Texture::Cover::All
                                       : seen[i] == 2 ? Texture::Cover::Nothing
                                                      : Texture::Cover::Some);
  return maps;
}
}  // namespace

// --- pictures loaded ahead ---------------------------------------------------------------------

PicturesAhead::~PicturesAhead() {
  for (auto& [path, e] : entries_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (!e.whole) decoder_.forget(path);
  }
}

void PicturesAhead::drop(const std::string& path) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  if (!it->second.whole) decoder_.forget(path);
  entries_.erase(it);
}

bool PicturesAhead::writePart(SDL_Renderer* renderer, const std::string& path, Entry& e) {
  if (!e.texture) {
    if (!decoder_.decoded(path, e.width, e.height, e.opaque)) {
      if (decoder_.isDecoding(path)) return true;
      drop(path);  // it could not be decoded there
      return false;
    }
    // The picture's bytes are in RGBA order.
    e.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, e.width, e.height);
    if (!e.texture) {
      drop(path);
      return false;
    }
    // As a picture decoded here keeps them (see loadTexture).
    if (e.opaque) {
      e.mapsKnown = true;
    } else {
      e.solid.assign(static_cast<size_t>(e.height) * ((static_cast<size_t>(e.width) + 7) / 8), 0);
      const auto squares = [](int n) {
        return static_cast<size_t>((n + Texture::kCoverTile - 1) / Texture::kCoverTile);
      };
      e.cover.assign(squares(e.width) * squares(e.height), 0);
      e.mapsKnown = decoder_.alphaMaps(path, e.solid, e.cover);
    }
  }
  int left = -1;
  if (SDL_GL_BindTexture(e.texture, nullptr, nullptr) == 0) {
    left = decoder_.uploadPart(path);
    SDL_GL_UnbindTexture(e.texture);
  }
  if (left < 0) {
    e.whole = true;  // nothing of it is left with the decoder
    drop(path);
    return false;
  }
  e.whole = left == 0;
  return true;
}

void PicturesAhead::advance(SDL_Renderer* renderer, const std::string& path, bool next) {
  auto it = entries_.find(path);
  if (it == entries_.end()) {
    // A few at most: the ones the caller stopped asking for go first.
    constexpr std::size_t kHeld = 3;
    while (entries_.size() >= kHeld) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const auto& a, const auto& b) { return a.second.touched < b.second.touched; });
      drop(oldest->first);
    }
    decoder_.prepare(path);
    it = entries_.emplace(path, Entry{}).first;
  }
  it->second.touched = ++clock_;
  if (next && !it->second.whole) writePart(renderer, path, it->second);
}

bool PicturesAhead::isPending(const std::string& path) {
  auto it = entries_.find(path);
  return it != entries_.end() && !it->second.whole;
}

Ref<Texture> PicturesAhead::take(SDL_Renderer* renderer, const std::string& path, const std::string& name) {
  auto it = entries_.find(path);
  if (it == entries_.end()) return nullptr;
  // Wanted now: whatever is decoded is written at once; what is still decoding is decoded here.
  while (!it->second.whole) {
    if (!it->second.texture && !decoder_.decoded(path, it->second.width, it->second.height, it->second.opaque)) {
      drop(path);
      return nullptr;
    }
    if (!writePart(renderer, path, it->second)) return nullptr;
  }
  Entry e = std::move(it->second);
  entries_.erase(it);
  Ref<Texture> t = wrap(e.texture, e.width, e.height, name);
  if (e.opaque) SDL_SetTextureUserData(e.texture, &kOpaqueMark);
  if (e.mapsKnown) {
    t->setSolidMask(std::move(e.solid));
    t->setCover(std::move(e.cover));
  }
  return t;
}

SDL_Texture* nativeOf(const Texture* texture) {
  return texture ? static_cast<SDL_Texture*>(texture->native()) : nullptr;
}

// Only the mark's address matters; its value is never read.
bool isOpaque(SDL_Texture* texture) { return texture && SDL_GetTextureUserData(texture) == &kOpaqueMark; }

unsigned targetFormat(SDL_Renderer* renderer) {
  if (isSoftware(renderer) && screenFormat(renderer) == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_ARGB8888;
  if (isNamed(renderer, "opengl")) return SDL_PIXELFORMAT_ARGB8888;  // llvmpipe's fast layout, as pictures
  return SDL_PIXELFORMAT_ABGR8888;
}

Ref<Texture> textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, const std::string& name) {
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
  if (!tex) return nullptr;
  return wrap(tex, surface->w, surface->h, name);
}

Ref<Texture> loadTexture(SDL_Renderer* renderer, const std::string& resolvedPath, const std::string& name,
                         PicturesAhead* ahead) {
  // The size its header claims is checked before anything is decoded. The warning takes the
  // texture cache's key for a picture that will not decode, so the file is named once.
  if (const std::string refused = pictureRefusal(resolvedPath); !refused.empty()) {
    logWarningOnce("bad:" + name, "picture " + name + " is " + refused + ": not shown");
    return nullptr;
  }
  if (ahead) {
    if (Ref<Texture> t = ahead->take(renderer, resolvedPath, name)) return t;
  }
  SDL_Surface* surface = IMG_Load(resolvedPath.c_str());
  if (!surface) return nullptr;
  const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette;
  std::optional<AlphaMaps> maps = opaque ? AlphaMaps() : alphaMaps(surface);
  auto done = [&](Ref<Texture> t) {
    if (t && opaque) SDL_SetTextureUserData(nativeOf(t.get()), &kOpaqueMark);
    if (t && maps) {
      t->setSolidMask(std::move(maps->solid));
      t->setCover(std::move(maps->cover));
    }
    return t;
  };
  if (isSoftware(renderer)) {
    // In the layout of the screen (alpha aside), SDL's software blitters take their fast paths:
    // a picture in another byte order is blended pixel by pixel in generic code, several times
    // slower. An opaque picture keeps no alpha at all, so it can be copied instead of blended.
    const Uint32 screen = screenFormat(renderer);
    const Uint32 wanted = opaque ? screen : targetFormat(renderer);
    if (wanted != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != wanted) {
      if (Ref<Texture> t = convertedTexture(renderer, surface, wanted, name)) {
        SDL_FreeSurface(surface);
        return done(t);
      }
      if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, wanted, 0)) {
        SDL_FreeSurface(surface);
        surface = converted;
      }
    }
  }
  // Desktop OpenGL keeps pictures in BGRA byte order, the window's own: Mesa's llvmpipe samples
  // them 10 to 15 % faster than RGBA (measured: a full-screen background and 17 pictures on
  // two cores, 13.7 against 16.4 ms of CPU a frame); a GPU takes either.
  Ref<Texture> t = isNamed(renderer, "opengl") ? staticTexture(renderer, surface, SDL_PIXELFORMAT_ARGB8888, name)
                                               : textureFromSurface(renderer, surface, name);
  SDL_FreeSurface(surface);
  return done(t);
}

Ref<Texture> createTarget(SDL_Renderer* renderer, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer, targetFormat(renderer), SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) {
    logWarning(std::string("cannot make a render texture: ") + SDL_GetError());
    return nullptr;
  }
  // A new target's pixels are undefined until cleared, and clearing works on the bound target. The
  // previous one is bound again afterwards, because the render queue's own target stack does not
  // see this switch.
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
