#include "engine/sdl/sdl_render_queue.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/log.h"
#include "engine/sdl/sdl_textures.h"
#include "engine/sdl/sdl_window.h"

namespace engine::sdl {
namespace {

SDL_BlendFactor toSdl(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
  return SDL_BLENDFACTOR_ONE;
}

SDL_BlendMode toSdl(BlendFunc b) {
  if (b == BlendFunc::alphaNonPremultiplied()) return SDL_BLENDMODE_BLEND;
  if (b == BlendFunc::disable()) return SDL_BLENDMODE_NONE;
  if (b == BlendFunc::additive()) return SDL_BLENDMODE_ADD;
  return SDL_ComposeCustomBlendMode(toSdl(b.src), toSdl(b.dst), SDL_BLENDOPERATION_ADD, toSdl(b.src), toSdl(b.dst),
                                    SDL_BLENDOPERATION_ADD);
}

// Pictures up to this many pixels are turned with smoothing on the software renderer.
constexpr long kSmoothTurnPixels = 256 * 256;

// Whether a quad lies wholly outside a pixel box.
bool outside(const SDL_Vertex* quad, const SDL_Rect& box) {
  float x0 = quad[0].position.x, x1 = x0, y0 = quad[0].position.y, y1 = y0;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, quad[i].position.x);
    x1 = std::max(x1, quad[i].position.x);
    y0 = std::min(y0, quad[i].position.y);
    y1 = std::max(y1, quad[i].position.y);
  }
  return x1 <= static_cast<float>(box.x) || x0 >= static_cast<float>(box.x + box.w) ||
         y1 <= static_cast<float>(box.y) || y0 >= static_cast<float>(box.y + box.h);
}

bool whole(float v) { return std::fabs(v - std::round(v)) < 0.01f; }

// Whether every quad lays its picture's texels one to a pixel, upright and on whole pixels:
// there smoothing samples each texel at its centre, and a nearest-texel sample gives the same
// pixels for a fraction of a software rasteriser's work (a full-screen background on llvmpipe:
// 2.5 instead of 5.6 ms of CPU).
bool texelPerPixel(const SDL_Vertex* v, size_t count, int tw, int th) {
  if (count == 0 || tw <= 0 || th <= 0) return false;
  for (size_t q = 0; q + 4 <= count; q += 4) {
    const SDL_Vertex* k = v + q;
    const bool upright = k[0].position.y == k[1].position.y && k[2].position.y == k[3].position.y &&
                         k[0].position.x == k[2].position.x && k[1].position.x == k[3].position.x;
    if (!upright) return false;
    const float w = std::fabs(k[1].position.x - k[0].position.x), h = std::fabs(k[2].position.y - k[0].position.y);
    const float u0 = k[0].tex_coord.x * static_cast<float>(tw), u1 = k[1].tex_coord.x * static_cast<float>(tw);
    const float v0 = k[2].tex_coord.y * static_cast<float>(th), v1 = k[0].tex_coord.y * static_cast<float>(th);
    if (std::fabs(w - std::fabs(u1 - u0)) > 0.01f || std::fabs(h - std::fabs(v1 - v0)) > 0.01f) return false;
    if (!whole(k[0].position.x) || !whole(k[2].position.y) || !whole(u0) || !whole(v0)) return false;
  }
  return true;
}

Uint8 toByte(float unit) { return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

struct SdlRenderQueue::Command {
  enum class Kind { Batch, Custom, PushTarget, PopTarget, Clear };
  explicit Command(Kind k) : kind(k) {}
  Kind kind;
  SDL_Texture* texture = nullptr;
  BlendFunc blend;
  size_t firstVertex = 0, vertexCount = 0;
  std::function<void()> fn;
  Ref<Texture> target;
  SDL_Color color{};
};

SdlRenderQueue::SdlRenderQueue(SdlWindow& window) : window_(window), cpuBlend_(window.renderer()) {
  if (window.rendererName() != "opengl") return;
  SDL_Renderer* r = window.renderer();
  warmTarget_ = SDL_CreateTexture(r, targetFormat(r), SDL_TEXTUREACCESS_TARGET, 4, 4);
  const int sides[2] = {3, 2};
  const Uint32 white[9] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                           0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int i = 0; i < 2; ++i) {
    warmPictures_[i] = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, sides[i], sides[i]);
    if (warmPictures_[i]) SDL_UpdateTexture(warmPictures_[i], nullptr, white, sides[i] * 4);
  }
  if (!warmTarget_ || !warmPictures_[0] || !warmPictures_[1]) return;
  const BlendFunc blends[] = {BlendFunc::alphaNonPremultiplied(), BlendFunc::disable(), BlendFunc::additive(),
                              BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha}};
  for (bool intoTarget : {false, true})
    for (const BlendFunc& b : blends)
      for (int picture : {0, 1, 2})
        for (bool nearest : {false, true})
          if (picture != 0 || !nearest) warmUp_.push_back({intoTarget, picture, b, nearest});
}

SdlRenderQueue::~SdlRenderQueue() {
  for (SDL_Texture* t : {warmTarget_, warmPictures_[0], warmPictures_[1]})
    if (t) SDL_DestroyTexture(t);
}

void SdlRenderQueue::warmUpSome() {
  SDL_Renderer* r = window_.renderer();
  constexpr size_t kAFrame = 2;  // a few milliseconds each: two keep a splash frame short
  const size_t n = std::min(kAFrame, warmUp_.size());
  for (size_t i = 0; i < n; ++i) {
    const WarmUp& w = warmUp_[i];
    SDL_SetRenderTarget(r, w.intoTarget ? warmTarget_ : nullptr);
    SDL_Vertex quad[4] = {};
    const float xs[4] = {0, 1, 0, 1}, ys[4] = {1, 1, 0, 0};
    for (int k = 0; k < 4; ++k) {
      quad[k].position = {xs[k], ys[k]};
      quad[k].tex_coord = {xs[k], ys[k]};
      quad[k].color = {255, 255, 255, 128};
    }
    SDL_Texture* picture = w.picture ? warmPictures_[w.picture - 1] : nullptr;
    if (picture) {
      SDL_SetTextureBlendMode(picture, toSdl(w.blend));
      SDL_SetTextureScaleMode(picture, w.nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    } else {
      SDL_SetRenderDrawBlendMode(r, toSdl(w.blend));
    }
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(r, picture, quad, 4, indices, 6);
    SDL_RenderFlush(r);  // drawn now, with this filter
  }
  warmUp_.erase(warmUp_.begin(), warmUp_.begin() + static_cast<std::ptrdiff_t>(n));
  SDL_SetRenderTarget(r, nullptr);
}

void SdlRenderQueue::drawQuad(Texture* texture, const Vertex q[4], BlendFunc blend) {
  // Points (origin bottom-left) to the pixels of the bound target (origin top-left): a render
  // texture is its own size, the screen holds the view where the window's mapping puts it.
  SdlWindow::Mapping m;
  float height = 0;
  if (!queueTargets_.empty()) {
    height = static_cast<float>(queueTargets_.back()->height());
  } else {
    m = window_.mapping();
    height = window_.outputPixels().height - m.bottom;
  }
  SDL_Texture* tex = nativeOf(texture);
  SDL_Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    SDL_Vertex& v = quad[i];
    v.position = {m.left + q[i].pos.x * m.scale, height - q[i].pos.y * m.scale};
    v.color = {q[i].color.r, q[i].color.g, q[i].color.b, q[i].color.a};
    v.tex_coord = {q[i].u, q[i].v};
  }
  if (tex && !window_.isSoftware()) {
    // An upright picture drawn a texel to a pixel lands on whole pixels: at most half a pixel
    // from where it was placed, it is drawn sharp, not blurred across a pixel's seam, and
    // without smoothing's cost (see texelPerPixel).
    const float dx = std::round(quad[0].position.x) - quad[0].position.x;
    const float dy = std::round(quad[2].position.y) - quad[2].position.y;
    SDL_Vertex moved[4];
    for (int i = 0; i < 4; ++i) {
      moved[i] = quad[i];
      moved[i].position.x += dx;
      moved[i].position.y += dy;
    }
    if (texelPerPixel(moved, 4, texture->width(), texture->height())) {
      for (int i = 0; i < 4; ++i) quad[i] = moved[i];
      if (blend == BlendFunc::alphaNonPremultiplied() && drawBySquares(texture, tex, quad)) return;
    }
  }
  appendQuad(tex, blend, quad);
}

void SdlRenderQueue::appendQuad(SDL_Texture* tex, BlendFunc blend, const SDL_Vertex quad[4]) {
  if (commands_.empty() || commands_.back().kind != Command::Kind::Batch || commands_.back().texture != tex ||
      !(commands_.back().blend == blend)) {
    Command c(Command::Kind::Batch);
    c.texture = tex;
    c.blend = blend;
    c.firstVertex = vertices_.size();
    commands_.push_back(std::move(c));
  }
  vertices_.insert(vertices_.end(), quad, quad + 4);
  commands_.back().vertexCount += 4;
}

bool SdlRenderQueue::drawBySquares(const Texture* texture, SDL_Texture* tex, const SDL_Vertex quad[4]) {
  // Worth it for large pictures only: each one drawn so is two batches instead of a share of one.
  constexpr float kLeastArea = 192 * 192;
  const float x0 = quad[2].position.x, y0 = quad[2].position.y;
  const float w = quad[1].position.x - x0, h = quad[0].position.y - y0;
  if (!texture->hasCover() || w * h < kLeastArea) return false;
  // Not mirrored (the texels run the way the pixels do), one colour all over.
  if (quad[1].tex_coord.x <= quad[0].tex_coord.x || quad[0].tex_coord.y <= quad[2].tex_coord.y) return false;
  for (int i = 1; i < 4; ++i) {
    const SDL_Color a = quad[0].color, b = quad[i].color;
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
  }
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  const int u0 = static_cast<int>(std::lround(quad[2].tex_coord.x * tw));
  const int v0 = static_cast<int>(std::lround(quad[2].tex_coord.y * th));
  const int u1 = u0 + static_cast<int>(std::lround(w)), v1 = v0 + static_cast<int>(std::lround(h));
  // Where the picture covers all beneath it, at full opacity, it is copied; where it covers
  // nothing it is not drawn; the rest is blended. Neighbouring squares alike go as one quad.
  const bool copies = quad[0].color.a == 255;
  constexpr int kTile = Texture::kCoverTile;
  std::vector<SDL_Vertex> copied, blended;
  auto emit = [&](std::vector<SDL_Vertex>& into, int ua, int ub, int va, int vb) {
    const float px0 = x0 + static_cast<float>(ua - u0), px1 = x0 + static_cast<float>(ub - u0);
    const float py0 = y0 + static_cast<float>(va - v0), py1 = y0 + static_cast<float>(vb - v0);
    const float s0 = static_cast<float>(ua) / tw, s1 = static_cast<float>(ub) / tw;
    const float t0 = static_cast<float>(va) / th, t1 = static_cast<float>(vb) / th;
    const SDL_Color c = quad[0].color;
    // Bottom-left, bottom-right, top-left, top-right, as every quad here.
    into.push_back({{px0, py1}, c, {s0, t1}});
    into.push_back({{px1, py1}, c, {s1, t1}});
    into.push_back({{px0, py0}, c, {s0, t0}});
    into.push_back({{px1, py0}, c, {s1, t0}});
  };
  for (int ty = v0 / kTile; ty * kTile < v1; ++ty) {
    const int va = std::max(v0, ty * kTile), vb = std::min(v1, (ty + 1) * kTile);
    int runStart = u0, runKind = -1;  // -1 none yet, 0 skipped, 1 copied, 2 blended
    for (int tx = u0 / kTile;; ++tx) {
      const int ua = std::min(u1, std::max(u0, tx * kTile));
      int kind = 0;
      if (ua < u1) {
        const Texture::Cover cover = texture->coverAt(tx, ty);
        kind = cover == Texture::Cover::Nothing ? 0 : cover == Texture::Cover::All && copies ? 1 : 2;
      }
      if (ua >= u1 || kind != runKind) {
        if (runKind == 1) emit(copied, runStart, ua, va, vb);
        if (runKind == 2) emit(blended, runStart, ua, va, vb);
        runStart = ua;
        runKind = kind;
      }
      if (ua >= u1) break;
    }
  }
  for (size_t i = 0; i < copied.size(); i += 4) appendQuad(tex, BlendFunc::disable(), &copied[i]);
  for (size_t i = 0; i < blended.size(); i += 4) appendQuad(tex, BlendFunc::alphaNonPremultiplied(), &blended[i]);
  return true;
}

void SdlRenderQueue::addCustomCommand(std::function<void()> command) {
  Command c(Command::Kind::Custom);
  c.fn = std::move(command);
  commands_.push_back(std::move(c));
}

void SdlRenderQueue::pushTarget(Texture* target) {
  Command c(Command::Kind::PushTarget);
  c.target = target;
  commands_.push_back(std::move(c));
  queueTargets_.push_back(target);
}

void SdlRenderQueue::popTarget() {
  if (queueTargets_.empty()) return;
  queueTargets_.pop_back();
  commands_.emplace_back(Command::Kind::PopTarget);
}

void SdlRenderQueue::clear(Color4F c) {
  Command cmd(Command::Kind::Clear);
  cmd.color = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
  commands_.push_back(std::move(cmd));
}

void SdlRenderQueue::discardQueued() {
  commands_.clear();
  vertices_.clear();
}

void SdlRenderQueue::drawBatch(const Command& c, const std::vector<SDL_Vertex>& vertices) {
  SDL_Renderer* r = window_.renderer();
  SDL_BlendMode mode = toSdl(c.blend);
  if (mode == SDL_BLENDMODE_BLEND && isOpaque(c.texture) &&
      std::all_of(&vertices[c.firstVertex], &vertices[c.firstVertex] + c.vertexCount,
                  [](const SDL_Vertex& v) { return v.color.a == 255; })) {
    mode = SDL_BLENDMODE_NONE;  // an opaque picture at full opacity is copied
  }
  if (c.texture) {
    if (SDL_SetTextureBlendMode(c.texture, mode) != 0) {
      // SDL's software renderer has no custom blend modes; the blend is done on the CPU
      // instead, into a render texture or onto the screen.
      SDL_Texture* bound = boundTargets_.empty() ? nullptr : boundTargets_.back();
      if (cpuBlend_.draw(c.texture, bound, &vertices[c.firstVertex], c.vertexCount, c.blend)) {
        ++drawCalls_;
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        return;
      }
      if (!blendFailed_[c.texture]) {
        blendFailed_[c.texture] = true;
        logWarningOnce("blend", std::string("blend mode not supported here: ") + SDL_GetError());
      }
    }
  } else {
    SDL_SetRenderDrawBlendMode(r, mode);
  }
  if (c.texture && !window_.isSoftware()) {
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    const SDL_ScaleMode wanted =
        texelPerPixel(&vertices[c.firstVertex], c.vertexCount, tw, th) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(c.texture, &now);
    if (now != wanted) {
      SDL_RenderFlush(r);  // what is queued of the texture is drawn with the filter it was queued with
      SDL_SetTextureScaleMode(c.texture, wanted);
    }
  }
  drawQuads(c.texture, &vertices[c.firstVertex], c.vertexCount);
  ++drawCalls_;
  if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
}

void SdlRenderQueue::drawQuads(SDL_Texture* texture, const SDL_Vertex* v, size_t count) {
  SDL_Renderer* r = window_.renderer();
  auto geometry = [&](size_t from, size_t to) {
    if (to <= from) return;
    const size_t quads = (to - from) / 4;
    indices_.resize(quads * 6);
    for (size_t i = 0; i < quads; ++i) {
      const int b = static_cast<int>(i * 4);
      int* o = &indices_[i * 6];
      o[0] = b;
      o[1] = b + 1;
      o[2] = b + 2;
      o[3] = b + 2;
      o[4] = b + 1;
      o[5] = b + 3;
    }
    SDL_RenderGeometry(r, texture, v + from, static_cast<int>(to - from), indices_.data(), static_cast<int>(quads * 6));
  };
  // On SDL's software renderer a picture that is not an upright rectangle (turned, or not quite
  // level) is drawn as a turned copy rather than as two triangles: SDL 2.26's software
  // triangle filler reads outside a large turned picture's pixels (seen as a crash when the
  // teacher's worksheet swings in), while its turned copy is the long-used rotozoom path.
  // A screen clipped to a changed box skips the quads outside it: a turned copy, above all,
  // costs the whole picture's turn wherever it lands.
  const SDL_Rect* clip = boundTargets_.empty() && screenClip_ ? &*screenClip_ : nullptr;
  const bool turns = window_.isSoftware() && texture;
  size_t pending = 0;  // first vertex not drawn yet
  for (size_t q = 0; (turns || clip) && q + 4 <= count; q += 4) {
    const SDL_Vertex* k = v + q;
    if (clip && outside(k, *clip)) {
      geometry(pending, q);
      pending = q + 4;
      continue;
    }
    if (!turns) continue;
    const bool upright = k[0].position.y == k[1].position.y && k[2].position.y == k[3].position.y &&
                         k[0].position.x == k[2].position.x && k[1].position.x == k[3].position.x;
    if (upright) continue;
    geometry(pending, q);
    turnedCopy(texture, k);
    pending = q + 4;
  }
  geometry(pending, count);
}

void SdlRenderQueue::turnedCopy(SDL_Texture* texture, const SDL_Vertex* quad) {
  SDL_Renderer* r = window_.renderer();
  // A sprite's quad: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right of its picture.
  const SDL_FPoint tl = quad[2].position, tr = quad[3].position, bl = quad[0].position, br = quad[1].position;
  const float rx = tr.x - tl.x, ry = tr.y - tl.y, dx = bl.x - tl.x, dy = bl.y - tl.y;
  const float w = std::hypot(rx, ry), h = std::hypot(dx, dy);
  int tw = 0, th = 0;
  if (w <= 0 || h <= 0 || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return;
  int flip = SDL_FLIP_NONE;
  if (rx * dy - ry * dx < 0) flip |= SDL_FLIP_VERTICAL;  // mirrored on screen (a negative scale)
  const float u0 = quad[2].tex_coord.x, u1 = quad[3].tex_coord.x;
  const float v0 = quad[2].tex_coord.y, v1 = quad[0].tex_coord.y;
  if (u1 < u0) flip ^= SDL_FLIP_HORIZONTAL;  // a flipped sprite swaps its coordinates
  if (v1 < v0) flip ^= SDL_FLIP_VERTICAL;
  const SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * static_cast<float>(tw))),
                     static_cast<int>(std::lround(std::min(v0, v1) * static_cast<float>(th))),
                     static_cast<int>(std::lround(std::fabs(u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround(std::fabs(v1 - v0) * static_cast<float>(th)))};
  const SDL_FRect dst{(tl.x + br.x - w) / 2, (tl.y + br.y - h) / 2, w, h};
  const double angle = std::atan2(static_cast<double>(ry), static_cast<double>(rx)) * 180.0 / 3.14159265358979323846;
  const SDL_Color c = quad[0].color;
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  // A smoothed turn of a large picture (the worksheet swinging in) costs a frame and more, so
  // large ones are turned with nearest texels; small ones (pieces lying askew) stay smooth.
  // The copy is run before the filter is put back.
  const bool large = static_cast<long>(src.w) * src.h > kSmoothTurnPixels;
  if (large) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_RenderCopyExF(r, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  if (large) {
    SDL_RenderFlush(r);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  }
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

void SdlRenderQueue::setScreenClip(const Rect* world) {
  if (world)
    screenClip_ = window_.pixelBox(*world);
  else
    screenClip_.reset();
  // Set now, while the screen is bound: SDL keeps the screen's clip aside while a render
  // texture is drawn into and gives it back after.
  SDL_RenderSetClipRect(window_.renderer(), screenClip_ ? &*screenClip_ : nullptr);
}

void SdlRenderQueue::flush() {
  SDL_Renderer* r = window_.renderer();
  // Commands may queue more commands (a custom command that draws); run until none are left.
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  commands.swap(commands_);
  vertices.swap(vertices_);
  // A frame begins with a clear of the screen, which wipes the warm-up's pixels. The first
  // frame, what the program shows first, is left to itself.
  if (!warmUp_.empty() && boundTargets_.empty() && !commands.empty() && commands.front().kind == Command::Kind::Clear) {
    if (framesBegun_++ > 0) warmUpSome();
  }
  for (Command& c : commands) {
    switch (c.kind) {
      case Command::Kind::Batch: drawBatch(c, vertices); break;
      case Command::Kind::Custom:
        if (c.fn) c.fn();
        break;
      case Command::Kind::PushTarget: {
        SDL_Texture* t = nativeOf(c.target.get());
        boundTargets_.push_back(t);
        SDL_SetRenderTarget(r, t);
        break;
      }
      case Command::Kind::PopTarget:
        if (!boundTargets_.empty()) boundTargets_.pop_back();
        SDL_SetRenderTarget(r, boundTargets_.empty() ? nullptr : boundTargets_.back());
        break;
      case Command::Kind::Clear:
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        // A clear takes the whole target whatever the clip: a clipped screen is filled instead.
        if (boundTargets_.empty() && screenClip_)
          SDL_RenderFillRect(r, nullptr);
        else
          SDL_RenderClear(r);
        break;
    }
  }
  // Anything a custom command queued runs now too.
  if (!commands_.empty()) flush();
}

bool SdlRenderQueue::readPixels(int x, int y, int w, int h, void* rgba) {
  if (w <= 0 || h <= 0 || !rgba) return false;
  SDL_Renderer* r = window_.renderer();
  int targetH = 0;
  if (SDL_Texture* t = SDL_GetRenderTarget(r)) {
    SDL_QueryTexture(t, nullptr, nullptr, nullptr, &targetH);
  } else {
    targetH = static_cast<int>(window_.outputPixels().height);
  }
  const SDL_Rect rect{x, targetH - y - h, w, h};
  const int pitch = w * 4;
  if (SDL_RenderReadPixels(r, &rect, SDL_PIXELFORMAT_ABGR8888, rgba, pitch) != 0) {
    logWarningOnce("readpixels", std::string("cannot read pixels: ") + SDL_GetError());
    return false;
  }
  // Bottom row first, as a framebuffer is addressed from its bottom-left corner.
  auto* bytes = static_cast<unsigned char*>(rgba);
  const size_t rowBytes = static_cast<size_t>(pitch);
  std::vector<unsigned char> row(rowBytes);
  for (int i = 0; i < h / 2; ++i) {
    unsigned char* a = bytes + static_cast<size_t>(i) * rowBytes;
    unsigned char* b = bytes + static_cast<size_t>(h - 1 - i) * rowBytes;
    std::memcpy(row.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.data(), rowBytes);
  }
  return true;
}

}  // namespace engine::sdl
