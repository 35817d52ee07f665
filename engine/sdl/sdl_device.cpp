#include "engine/sdl/sdl_device.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/base/log.h"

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
  return SDL_ComposeCustomBlendMode(toSdl(b.src), toSdl(b.dst), SDL_BLENDOPERATION_ADD, toSdl(b.src),
                                    toSdl(b.dst), SDL_BLENDOPERATION_ADD);
}

void destroyTexture(void* native) { SDL_DestroyTexture(static_cast<SDL_Texture*>(native)); }

struct Command {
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

}  // namespace

struct SdlDevice::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<Texture*> queueTargets;  // target stack while queueing
  std::vector<SDL_Texture*> boundTargets;  // target stack while running
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::map<SDL_Texture*, bool> blendFailed;
  std::map<SDL_FingerID, int> fingers;
  // Where blendOnCpu draws a brush alone to learn its pixels; grown on demand.
  SDL_Texture* scratch = nullptr;
  int scratchW = 0, scratchH = 0;

  // Draws the quads of `v` into `target` with a blend function the renderer cannot do itself,
  // blending each pixel on the CPU. False if the pixels could not be read or written.
  bool blendOnCpu(SDL_Texture* texture, SDL_Texture* target, const SDL_Vertex* v, size_t count,
                  BlendFunc blend);
  int nextFinger = 1;
  bool ttf = false;

  ~Impl() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    if (scratch) SDL_DestroyTexture(scratch);
    if (ttf) TTF_Quit();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

std::unique_ptr<SdlDevice> SdlDevice::create(const WindowOptions& o) {
  // SDL turns its own batching off when a driver is named, unless told otherwise.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The back key of a tablet arrives as a key; touches must not also move the mouse pointer.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logWarning(std::string("cannot start video: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlDevice> dev(new SdlDevice());
  dev->impl_ = std::make_unique<Impl>();
  Impl& im = *dev->impl_;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  if (TTF_Init() == 0) im.ttf = true;
  else logWarning(std::string("cannot start fonts: ") + TTF_GetError());

  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool wantGl = !forced || std::strcmp(forced, "software") != 0;
  if (wantGl) {
    im.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 o.width, o.height, flags | SDL_WINDOW_OPENGL);
    if (im.window) {
      if (!forced) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
      if (!im.renderer) {
        SDL_DestroyWindow(im.window);
        im.window = nullptr;
      }
    }
  }
  if (!im.renderer) {
    // No OpenGL: SDL draws in software. Presenting through a hidden GL texture costs ~10 ms a
    // frame on the offscreen driver, so go straight to the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    im.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 o.width, o.height, flags);
    if (im.window) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
    if (!im.renderer) {
      logWarning(std::string("cannot make a renderer: ") + SDL_GetError());
      return nullptr;
    }
    if (wantGl) logWarning("no OpenGL renderer; drawing in software");
    dev->software_ = true;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(im.renderer, &info) == 0) {
    dev->rendererName_ = info.name;
    if (std::strcmp(info.name, "software") == 0) dev->software_ = true;
  }
  dev->fullscreen_ = o.fullscreen;
  return dev;
}

SdlDevice::~SdlDevice() = default;

double SdlDevice::now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string SdlDevice::prefPath() {
  char* p = SDL_GetPrefPath("KestrelApps", "Jobtown");
  if (!p) return {};
  std::string s = p;
  SDL_free(p);
  return s;
}

// --- resources ---------------------------------------------------------------------------------

Ref<Texture> SdlDevice::loadTexture(const std::string& resolvedPath, const std::string& name) {
  SDL_Surface* surface = IMG_Load(resolvedPath.c_str());
  if (!surface) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(impl_->renderer, surface);
  int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  Ref<Texture> t = makeRef<Texture>(tex, w, h, name);
  t->setDestroyer(destroyTexture);
  return t;
}

Ref<Texture> SdlDevice::createTarget(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ABGR8888,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
  if (!tex) {
    logWarning(std::string("cannot make a render texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  SDL_Texture* old = SDL_GetRenderTarget(impl_->renderer);
  SDL_SetRenderTarget(impl_->renderer, tex);
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 0);
  SDL_RenderClear(impl_->renderer);
  SDL_SetRenderTarget(impl_->renderer, old);
  Ref<Texture> t = makeRef<Texture>(tex, width, height, "");
  t->setRenderTarget(true);
  t->setDestroyer(destroyTexture);
  return t;
}

Ref<Texture> SdlDevice::renderText(const TextRequest& r) {
  if (r.text.empty() || !impl_->ttf) return nullptr;
  auto key = std::make_pair(r.fontFile, r.size);
  TTF_Font* font = nullptr;
  if (auto it = impl_->fonts.find(key); it != impl_->fonts.end()) {
    font = it->second;
  } else {
    font = TTF_OpenFont(r.fontFile.c_str(), r.size);
    if (!font) return nullptr;
    impl_->fonts[key] = font;
  }
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), white,
                                                  static_cast<Uint32>(std::max(0, r.wrapWidth)));
  if (!s) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(impl_->renderer, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  Ref<Texture> t = makeRef<Texture>(tex, w, h, "");
  t->setDestroyer(destroyTexture);
  return t;
}

// --- queue -------------------------------------------------------------------------------------

Size SdlDevice::outputPixels() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlDevice::screenMapping(float& scale, float& ox, float& oy) const {
  // The view keeps its aspect ratio inside the window; what is left over stays black.
  Size out = outputPixels();
  scale = 1;
  if (viewPoints_.width > 0 && viewPoints_.height > 0) {
    scale = std::min(out.width / viewPoints_.width, out.height / viewPoints_.height);
  }
  ox = (out.width - viewPoints_.width * scale) / 2;
  oy = (out.height - viewPoints_.height * scale) / 2;
}

Vec2 SdlDevice::pixelToPoint(Vec2 pixel) const {
  float scale, ox, oy;
  screenMapping(scale, ox, oy);
  Size out = outputPixels();
  if (scale <= 0) return pixel;
  return {(pixel.x - ox) / scale, (out.height - oy - pixel.y) / scale};
}

void SdlDevice::drawQuad(Texture* texture, const Vertex q[4], BlendFunc blend) {
  Impl& im = *impl_;
  float scale = 1, ox = 0, oy = 0, height = 0;
  if (!im.queueTargets.empty()) {
    height = static_cast<float>(im.queueTargets.back()->height());
  } else {
    screenMapping(scale, ox, oy);
    height = outputPixels().height - oy;
  }
  SDL_Texture* tex = texture ? static_cast<SDL_Texture*>(texture->native()) : nullptr;
  if (im.commands.empty() || im.commands.back().kind != Command::Kind::Batch ||
      im.commands.back().texture != tex || !(im.commands.back().blend == blend)) {
    Command c(Command::Kind::Batch);
    c.texture = tex;
    c.blend = blend;
    c.firstVertex = im.vertices.size();
    im.commands.push_back(std::move(c));
  }
  for (int i = 0; i < 4; ++i) {
    SDL_Vertex v;
    v.position = {ox + q[i].pos.x * scale, height - q[i].pos.y * scale};
    v.color = {q[i].color.r, q[i].color.g, q[i].color.b, q[i].color.a};
    v.tex_coord = {q[i].u, q[i].v};
    im.vertices.push_back(v);
  }
  im.commands.back().vertexCount += 4;
}

void SdlDevice::addCustomCommand(std::function<void()> command) {
  Command c(Command::Kind::Custom);
  c.fn = std::move(command);
  impl_->commands.push_back(std::move(c));
}

void SdlDevice::pushTarget(Texture* target) {
  Command c(Command::Kind::PushTarget);
  c.target = target;
  impl_->commands.push_back(std::move(c));
  impl_->queueTargets.push_back(target);
}

void SdlDevice::popTarget() {
  if (impl_->queueTargets.empty()) return;
  impl_->queueTargets.pop_back();
  impl_->commands.emplace_back(Command::Kind::PopTarget);
}

void SdlDevice::clear(Color4F c) {
  Command cmd(Command::Kind::Clear);
  auto byte = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255 + 0.5f); };
  cmd.color = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
  impl_->commands.push_back(std::move(cmd));
}

void SdlDevice::discardQueued() {
  impl_->commands.clear();
  impl_->vertices.clear();
}

void SdlDevice::flush() {
  Impl& im = *impl_;
  // Commands may queue more commands (a custom command that draws); run until none are left.
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  commands.swap(im.commands);
  vertices.swap(im.vertices);
  for (Command& c : commands) {
    switch (c.kind) {
      case Command::Kind::Batch: {
        SDL_BlendMode mode = toSdl(c.blend);
        if (c.texture) {
          if (SDL_SetTextureBlendMode(c.texture, mode) != 0) {
            // SDL's software renderer has no custom blend modes; into a render texture the
            // blend is done on the CPU instead.
            SDL_Texture* bound = im.boundTargets.empty() ? nullptr : im.boundTargets.back();
            if (bound && im.blendOnCpu(c.texture, bound, &vertices[c.firstVertex], c.vertexCount, c.blend)) {
              ++drawCalls_;
              SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
              break;
            }
            if (!im.blendFailed[c.texture]) {
              im.blendFailed[c.texture] = true;
              logWarningOnce("blend", std::string("blend mode not supported here: ") + SDL_GetError());
            }
          }
        } else {
          SDL_SetRenderDrawBlendMode(im.renderer, mode);
        }
        const int quads = static_cast<int>(c.vertexCount / 4);
        im.indices.resize(static_cast<size_t>(quads) * 6);
        for (int i = 0; i < quads; ++i) {
          int b = i * 4;
          int* o = &im.indices[static_cast<size_t>(i) * 6];
          o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b + 2; o[4] = b + 1; o[5] = b + 3;
        }
        SDL_RenderGeometry(im.renderer, c.texture, &vertices[c.firstVertex],
                           static_cast<int>(c.vertexCount), im.indices.data(), quads * 6);
        ++drawCalls_;
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        break;
      }
      case Command::Kind::Custom:
        if (c.fn) c.fn();
        break;
      case Command::Kind::PushTarget: {
        SDL_Texture* t = c.target ? static_cast<SDL_Texture*>(c.target->native()) : nullptr;
        im.boundTargets.push_back(t);
        SDL_SetRenderTarget(im.renderer, t);
        break;
      }
      case Command::Kind::PopTarget:
        if (!im.boundTargets.empty()) im.boundTargets.pop_back();
        SDL_SetRenderTarget(im.renderer, im.boundTargets.empty() ? nullptr : im.boundTargets.back());
        break;
      case Command::Kind::Clear:
        SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(im.renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderClear(im.renderer);
        break;
    }
  }
  // Anything a custom command queued runs now too.
  if (!im.commands.empty()) flush();
}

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
float edge(SDL_FPoint a, SDL_FPoint b, SDL_FPoint p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool inTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint p) {
  const float e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
  return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

}  // namespace

bool SdlDevice::Impl::blendOnCpu(SDL_Texture* texture, SDL_Texture* target, const SDL_Vertex* v,
                                 size_t count, BlendFunc blend) {
  Impl& im = *this;
  int tw = 0, th = 0;
  if (SDL_QueryTexture(target, nullptr, nullptr, &tw, &th) != 0) return false;
  if (!im.scratch || im.scratchW < tw || im.scratchH < th) {
    if (im.scratch) SDL_DestroyTexture(im.scratch);
    im.scratchW = std::max(tw, im.scratchW);
    im.scratchH = std::max(th, im.scratchH);
    im.scratch = SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                   im.scratchW, im.scratchH);
    if (!im.scratch) return false;
  }
  const int quadIndices[6] = {0, 1, 2, 2, 1, 3};
  std::vector<Uint8> src, dst;
  bool ok = true;
  // One quad at a time: where brushes overlap, each one blends with what the last one left.
  for (size_t q = 0; q + 4 <= count; q += 4) {
    const SDL_Vertex* quad = v + q;
    float x0 = quad[0].position.x, x1 = x0, y0 = quad[0].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
      x0 = std::min(x0, quad[i].position.x); x1 = std::max(x1, quad[i].position.x);
      y0 = std::min(y0, quad[i].position.y); y1 = std::max(y1, quad[i].position.y);
    }
    SDL_Rect r;
    r.x = std::max(0, static_cast<int>(std::floor(x0)));
    r.y = std::max(0, static_cast<int>(std::floor(y0)));
    r.w = std::min(tw, static_cast<int>(std::ceil(x1))) - r.x;
    r.h = std::min(th, static_cast<int>(std::ceil(y1))) - r.y;
    if (r.w <= 0 || r.h <= 0) continue;
    const int pitch = r.w * 4;
    src.assign(static_cast<size_t>(pitch) * static_cast<size_t>(r.h), 0);
    dst.assign(src.size(), 0);

    // The brush's own pixels, textured and tinted exactly as SDL would draw them.
    SDL_SetRenderTarget(im.renderer, im.scratch);
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(im.renderer, &r);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(im.renderer, texture, quad, 4, quadIndices, 6);
    ok = SDL_RenderReadPixels(im.renderer, &r, SDL_PIXELFORMAT_ABGR8888, src.data(), pitch) == 0;
    SDL_SetRenderTarget(im.renderer, target);
    if (!ok) break;
    if (SDL_RenderReadPixels(im.renderer, &r, SDL_PIXELFORMAT_ABGR8888, dst.data(), pitch) != 0) {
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
        const size_t at = static_cast<size_t>(yy) * static_cast<size_t>(pitch) + static_cast<size_t>(xx) * 4;
        float s[4], d[4];
        for (int k = 0; k < 4; ++k) {
          s[k] = static_cast<float>(src[at + k]) / 255.0f;
          d[k] = static_cast<float>(dst[at + k]) / 255.0f;
        }
        for (int k = 0; k < 4; ++k) {
          const float out = s[k] * factor(blend.src, s, d, k) + d[k] * factor(blend.dst, s, d, k);
          dst[at + k] = static_cast<Uint8>(std::clamp(out, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
      }
    }
    if (SDL_UpdateTexture(target, &r, dst.data(), pitch) != 0) {
      ok = false;
      break;
    }
  }
  SDL_SetRenderTarget(im.renderer, target);
  return ok;
}

bool SdlDevice::readPixels(int x, int y, int w, int h, void* rgba) {
  if (w <= 0 || h <= 0 || !rgba) return false;
  int targetH = 0;
  if (SDL_Texture* t = SDL_GetRenderTarget(impl_->renderer)) {
    SDL_QueryTexture(t, nullptr, nullptr, nullptr, &targetH);
  } else {
    targetH = static_cast<int>(outputPixels().height);
  }
  SDL_Rect r{x, targetH - y - h, w, h};
  const int pitch = w * 4;
  if (SDL_RenderReadPixels(impl_->renderer, &r, SDL_PIXELFORMAT_ABGR8888, rgba, pitch) != 0) {
    logWarningOnce("readpixels", std::string("cannot read pixels: ") + SDL_GetError());
    return false;
  }
  // Bottom row first, as a framebuffer is addressed from its bottom-left corner.
  auto* bytes = static_cast<unsigned char*>(rgba);
  std::vector<unsigned char> row(static_cast<size_t>(pitch));
  for (int i = 0; i < h / 2; ++i) {
    unsigned char* a = bytes + static_cast<size_t>(i) * pitch;
    unsigned char* b = bytes + static_cast<size_t>(h - 1 - i) * pitch;
    std::memcpy(row.data(), a, pitch);
    std::memcpy(a, b, pitch);
    std::memcpy(b, row.data(), pitch);
  }
  return true;
}

void SdlDevice::present() { SDL_RenderPresent(impl_->renderer); }

bool SdlDevice::saveScreenshot(const std::string& path) {
  Size out = outputPixels();
  int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0;
  if (ok) {
    // The screen is opaque; a screenshot must be too, whatever blending left in its alpha.
    auto* px = static_cast<unsigned char*>(s->pixels);
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) px[static_cast<size_t>(yy) * s->pitch + xx * 4 + 3] = 255;
    ok = IMG_SavePNG(s, path.c_str()) == 0;
  }
  if (!ok) logWarning("cannot write screenshot " + path + ": " + SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

// --- events ------------------------------------------------------------------------------------

std::vector<PlatformEvent> SdlDevice::pollEvents() {
  std::vector<PlatformEvent> out;
  SDL_Event e;
  Impl& im = *impl_;
  Size px = outputPixels();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(im.window, &ww, &wh);
  // Mouse coordinates come in window units; the renderer may have more pixels (high DPI).
  auto scaled = [&](float x, float y) {
    return Vec2(x * px.width / static_cast<float>(ww), y * px.height / static_cast<float>(wh));
  };
  while (SDL_PollEvent(&e)) {
    PlatformEvent pe;
    pe.type = PlatformEvent::Type::Quit;
    switch (e.type) {
      case SDL_QUIT:
        out.push_back(pe);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        pe.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Type::TouchBegan
                                                : PlatformEvent::Type::TouchEnded;
        pe.touchId = 0;
        pe.mouse = true;
        pe.pixel = scaled(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        out.push_back(pe);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pe.type = (e.motion.state & SDL_BUTTON_LMASK) ? PlatformEvent::Type::TouchMoved : PlatformEvent::Type::Hover;
        pe.touchId = 0;
        pe.mouse = true;
        pe.pixel = scaled(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        out.push_back(pe);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id;
        if (auto it = im.fingers.find(e.tfinger.fingerId); it != im.fingers.end()) {
          id = it->second;
        } else {
          id = im.nextFinger++;
          im.fingers[e.tfinger.fingerId] = id;
        }
        pe.type = e.type == SDL_FINGERDOWN   ? PlatformEvent::Type::TouchBegan
                  : e.type == SDL_FINGERUP   ? PlatformEvent::Type::TouchEnded
                                             : PlatformEvent::Type::TouchMoved;
        if (e.type == SDL_FINGERUP) im.fingers.erase(e.tfinger.fingerId);
        pe.touchId = id;
        pe.pixel = {e.tfinger.x * px.width, e.tfinger.y * px.height};
        out.push_back(pe);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
          if (e.type == SDL_KEYDOWN && e.key.repeat) break;
          pe.type = e.type == SDL_KEYDOWN ? PlatformEvent::Type::BackPressed
                                          : PlatformEvent::Type::BackReleased;
          pe.escape = k == SDLK_ESCAPE;
          out.push_back(pe);
        } else if (k == SDLK_q && e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_CTRL) &&
                   (e.key.keysym.mod & KMOD_ALT)) {
          pe.type = PlatformEvent::Type::QuitChordPressed;
          out.push_back(pe);
        } else if (e.type == SDL_KEYUP && (k == SDLK_q || k == SDLK_LCTRL || k == SDLK_RCTRL ||
                                           k == SDLK_LALT || k == SDLK_RALT)) {
          pe.type = PlatformEvent::Type::QuitChordReleased;
          out.push_back(pe);
        } else if (k == SDLK_F11 && e.type == SDL_KEYDOWN && !e.key.repeat) {
          pe.type = PlatformEvent::Type::ToggleFullscreen;
          out.push_back(pe);
        }
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            pe.type = PlatformEvent::Type::Background;
            out.push_back(pe);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            pe.type = PlatformEvent::Type::Foreground;
            out.push_back(pe);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            pe.type = PlatformEvent::Type::Resized;
            pe.size = outputPixels();
            out.push_back(pe);
            break;
          default:
            break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        pe.type = PlatformEvent::Type::Background;
        out.push_back(pe);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        pe.type = PlatformEvent::Type::Foreground;
        out.push_back(pe);
        break;
      default:
        break;
    }
  }
  return out;
}

void SdlDevice::waitEvents(int ms) {
  SDL_WaitEventTimeout(nullptr, ms);  // leaves the event queued for pollEvents
}

void SdlDevice::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = on;
  }
}

bool SdlDevice::setWindowIcon(const std::string& pngPath) {
  SDL_Surface* icon = IMG_Load(pngPath.c_str());
  if (!icon) {
    logWarning("cannot read the window icon " + pngPath + ": " + IMG_GetError());
    return false;
  }
  SDL_SetWindowIcon(impl_->window, icon);
  SDL_FreeSurface(icon);
  return true;
}

}  // namespace engine::sdl
