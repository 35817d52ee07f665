#include "engine/sdl/cpu_blend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sdl/sdl_textures.h"

namespace engine::sdl {
namespace {

float factor(BlendFactor f, const float src[4], const float dst[4], int channel) {
  const float sa = src[3], da = dst[3];
  switch (f) {
    case BlendFactor::Zero: return 0;
    case BlendFactor::One: return 1;
    case BlendFactor::SrcColor: return src[channel];
    case BlendFactor::OneMinusSrcColor: return 1 - src[channel];
    case BlendFactor::SrcAlpha: return sa;
    case BlendFactor::OneMinusSrcAlpha: return 1 - sa;
    case BlendFactor::DstColor: return dst[channel];
    case BlendFactor::OneMinusDstColor: return 1 - dst[channel];
    case BlendFactor::DstAlpha: return da;
    case BlendFactor::OneMinusDstAlpha: return 1 - da;
  }
  return 1;
}

// Which side of the edge a->b the point p is on (twice the signed triangle area).
float edge(SDL_FPoint a, SDL_FPoint b, SDL_FPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

bool inTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint p) {
  const float e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
  return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// Scratch targets up to this many pixels are kept for the next blend (a painted car's coat).
constexpr long kKeptScratchPixels = 1024 * 1024;

Uint8 toByte(float unit) { return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); }

// The pixel box a quad covers, clipped to a target of tw x th.
SDL_Rect bounds(const SDL_Vertex* quad, int tw, int th) {
  float x0 = quad[0].position.x, x1 = x0, y0 = quad[0].position.y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, quad[i].position.x);
    x1 = std::max(x1, quad[i].position.x);
    y0 = std::min(y0, quad[i].position.y);
    y1 = std::max(y1, quad[i].position.y);
  }
  SDL_Rect r;
  r.x = std::max(0, static_cast<int>(std::floor(x0)));
  r.y = std::max(0, static_cast<int>(std::floor(y0)));
  r.w = std::min(tw, static_cast<int>(std::ceil(x1))) - r.x;
  r.h = std::min(th, static_cast<int>(std::ceil(y1))) - r.y;
  return r;
}

}  // namespace

CpuBlend::~CpuBlend() {
  if (scratch_) SDL_DestroyTexture(scratch_);
  if (patch_) SDL_DestroyTexture(patch_);
}

bool CpuBlend::copyToScreen(const SDL_Rect& r, const void* pixels, int pitch) {
  if (!patch_ || patchW_ < r.w || patchH_ < r.h) {
    if (patch_) SDL_DestroyTexture(patch_);
    patchW_ = std::max(r.w, patchW_);
    patchH_ = std::max(r.h, patchH_);
    patch_ = SDL_CreateTexture(renderer_, targetFormat(renderer_), SDL_TEXTUREACCESS_STREAMING, patchW_, patchH_);
    if (!patch_) return false;
  }
  const SDL_Rect from{0, 0, r.w, r.h};
  SDL_SetTextureBlendMode(patch_, SDL_BLENDMODE_NONE);
  return SDL_UpdateTexture(patch_, &from, pixels, pitch) == 0 && SDL_RenderCopy(renderer_, patch_, &from, &r) == 0;
}

bool CpuBlend::draw(SDL_Texture* texture, SDL_Texture* target, const SDL_Vertex* v, size_t count, BlendFunc blend) {
  int tw = 0, th = 0;
  if (target ? SDL_QueryTexture(target, nullptr, nullptr, &tw, &th) != 0
             : SDL_GetRendererOutputSize(renderer_, &tw, &th) != 0) {
    return false;
  }
  // Pixels are read and written in the targets' own layout; alpha is the fourth byte in both
  // layouts used, and every factor treats the colour channels alike.
  const Uint32 format = targetFormat(renderer_);
  // Erasing by the brush's alpha is the blend the games use: done in integers, it keeps a
  // full-screen fade inside a frame.
  const bool erase = blend == BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
  if (!scratch_ || scratchW_ < tw || scratchH_ < th) {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratchW_ = std::max(tw, scratchW_);
    scratchH_ = std::max(th, scratchH_);
    scratch_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, scratchW_, scratchH_);
    if (!scratch_) return false;
  }
  const int quadIndices[6] = {0, 1, 2, 2, 1, 3};
  std::vector<Uint8> src, dst;
  bool ok = true;
  // One quad at a time: where brushes overlap, each one blends with what the last one left.
  for (size_t q = 0; q + 4 <= count; q += 4) {
    const SDL_Vertex* quad = v + q;
    const SDL_Rect r = bounds(quad, tw, th);
    if (r.w <= 0 || r.h <= 0) continue;
    const int pitch = r.w * 4;
    const size_t rowBytes = static_cast<size_t>(pitch);
    src.assign(rowBytes * static_cast<size_t>(r.h), 0);
    dst.assign(src.size(), 0);

    // The brush's own pixels, textured and tinted exactly as SDL would draw them.
    SDL_SetRenderTarget(renderer_, scratch_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, texture, quad, 4, quadIndices, 6);
    ok = SDL_RenderReadPixels(renderer_, &r, format, src.data(), pitch) == 0;
    SDL_SetRenderTarget(renderer_, target);
    if (!ok) break;
    if (SDL_RenderReadPixels(renderer_, &r, format, dst.data(), pitch) != 0) {
      ok = false;
      break;
    }
    const SDL_FPoint p0{quad[0].position.x, quad[0].position.y};
    const SDL_FPoint p1{quad[1].position.x, quad[1].position.y};
    const SDL_FPoint p2{quad[2].position.x, quad[2].position.y};
    const SDL_FPoint p3{quad[3].position.x, quad[3].position.y};
    for (int yy = 0; yy < r.h; ++yy) {
      for (int xx = 0; xx < r.w; ++xx) {
        const SDL_FPoint centre{static_cast<float>(r.x + xx) + 0.5f, static_cast<float>(r.y + yy) + 0.5f};
        if (!inTriangle(p0, p1, p2, centre) && !inTriangle(p2, p1, p3, centre)) continue;
        const size_t at = static_cast<size_t>(yy) * rowBytes + static_cast<size_t>(xx) * 4;
        if (erase) {
          const unsigned keep = 255u - src[at + 3];
          for (size_t k = 0; k < 4; ++k) dst[at + k] = static_cast<Uint8>((dst[at + k] * keep + 127u) / 255u);
          continue;
        }
        float s[4], d[4];
        for (size_t k = 0; k < 4; ++k) {
          s[k] = static_cast<float>(src[at + k]) / 255.0f;
          d[k] = static_cast<float>(dst[at + k]) / 255.0f;
        }
        for (int k = 0; k < 4; ++k) {
          const float out = s[k] * factor(blend.src, s, d, k) + d[k] * factor(blend.dst, s, d, k);
          dst[at + static_cast<size_t>(k)] = toByte(out);
        }
      }
    }
    if (!(target ? SDL_UpdateTexture(target, &r, dst.data(), pitch) == 0 : copyToScreen(r, dst.data(), pitch))) {
      ok = false;
      break;
    }
  }
  SDL_SetRenderTarget(renderer_, target);
  // A screen-sized scratch (a fade over the whole screen) is 4 MB, and such blends come once in
  // a game: large ones go when the blend is done rather than stay for the rest of the run.
  auto release = [](SDL_Texture*& t, int& w, int& h) {
    if (!t || static_cast<long>(w) * h <= kKeptScratchPixels) return;
    SDL_DestroyTexture(t);
    t = nullptr;
    w = h = 0;
  };
  release(scratch_, scratchW_, scratchH_);
  release(patch_, patchW_, patchH_);
  return ok;
}

}  // namespace engine::sdl
