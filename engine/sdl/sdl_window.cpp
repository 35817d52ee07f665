#include "engine/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/log.h"
#include "engine/core/picture_size.h"

namespace engine::sdl {
namespace {

// Whether OpenGL here could only be Mesa rasterising on the CPU: no GPU device node at all, or
// software asked of Mesa. Measured on such a machine, SDL's own software renderer draws this
// game's frames as fast as Mesa's and costs about 70 MB less and 0.1 s less to start, so it is
// the one to take there. Deciding from the device nodes costs nothing; asking OpenGL itself
// would pay the very start-up and memory that are to be saved.
bool openGlIsSoftwareOnly() {
#if defined(__linux__) && !defined(__ANDROID__)
  if (const char* s = std::getenv("LIBGL_ALWAYS_SOFTWARE"); s && *s && std::strcmp(s, "0") != 0) return true;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  }
  return !std::filesystem::exists("/dev/nvidia0", ec);
#else
  return false;
#endif
}

}  // namespace

SdlWindow::~SdlWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (started_) {
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

bool SdlWindow::open(const WindowOptions& o) {
  // SDL turns its own batching off when a driver is named, unless told otherwise.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The back key of a tablet arrives as a key; touches must not also move the mouse pointer.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The close button arrives as a window event of its own, so a host can refuse it (kiosk mode)
  // while SDL's quit, from a signal or the system, still ends the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logWarning(std::string("cannot start video: ") + SDL_GetError());
    return false;
  }
  started_ = true;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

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
  // SDL_RENDER_DRIVER (a hint or the environment) names the renderer; unset, OpenGL unless
  // it would only be a software rasteriser.
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool wantGl = forced ? std::strcmp(forced, "software") != 0 : !openGlIsSoftwareOnly();
  if (wantGl) {
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                               flags | SDL_WINDOW_OPENGL);
    if (window_) {
      if (!forced) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
      if (!renderer_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
      }
    }
  }
  if (!renderer_) {
    // No OpenGL: SDL draws in software. Presenting through a hidden GL texture costs ~10 ms a
    // frame on the offscreen driver, so go straight to the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      logWarning(std::string("cannot make a renderer: ") + SDL_GetError());
      return false;
    }
    if (wantGl) logWarning("no OpenGL renderer; drawing in software");
    software_ = true;
    onSurface_ = true;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    rendererName_ = info.name;
    if (std::strcmp(info.name, "software") == 0) software_ = true;
  }
  fullscreen_ = o.fullscreen;
  return true;
}

Size SdlWindow::outputPixels() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

SdlWindow::Mapping SdlWindow::mapping() const {
  // The view keeps its aspect ratio inside the window; what is left over stays black.
  Mapping m;
  if (viewPoints_.width <= 0 || viewPoints_.height <= 0) return m;
  const Size out = outputPixels();
  m.scale = std::min(out.width / viewPoints_.width, out.height / viewPoints_.height);
  m.left = (out.width - viewPoints_.width * m.scale) / 2;
  m.bottom = (out.height - viewPoints_.height * m.scale) / 2;
  return m;
}

Vec2 SdlWindow::pixelToPoint(Vec2 pixel) const {
  const Mapping m = mapping();
  if (m.scale <= 0) return pixel;
  return {(pixel.x - m.left) / m.scale, (outputPixels().height - m.bottom - pixel.y) / m.scale};
}

void SdlWindow::present() { SDL_RenderPresent(renderer_); }

SDL_Rect SdlWindow::pixelBox(const Rect& world) const {
  const Mapping m = mapping();
  const Size out = outputPixels();
  // Two pixels more each side: a smoothed edge reaches a pixel past a picture's box.
  constexpr float kPad = 2;
  const float x0 = std::floor(m.left + world.minX() * m.scale - kPad);
  const float x1 = std::ceil(m.left + world.maxX() * m.scale + kPad);
  const float y0 = std::floor(out.height - m.bottom - world.maxY() * m.scale - kPad);
  const float y1 = std::ceil(out.height - m.bottom - world.minY() * m.scale + kPad);
  const int left = static_cast<int>(std::clamp(x0, 0.0f, out.width));
  const int right = static_cast<int>(std::clamp(x1, 0.0f, out.width));
  const int top = static_cast<int>(std::clamp(y0, 0.0f, out.height));
  const int bottom = static_cast<int>(std::clamp(y1, 0.0f, out.height));
  return SDL_Rect{left, top, right - left, bottom - top};
}

void SdlWindow::presentRects(const std::vector<SDL_Rect>& rects) {
  std::vector<SDL_Rect> shown;
  for (const SDL_Rect& r : rects)
    if (r.w > 0 && r.h > 0) shown.push_back(r);
  SDL_RenderFlush(renderer_);
  if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

void SdlWindow::finishFrame() {
  Uint32 pixel = 0;
  SDL_Rect r{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
}

void SdlWindow::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool SdlWindow::setIcon(const std::string& pngPath) {
  if (const std::string refused = pictureRefusal(pngPath); !refused.empty()) {
    logWarning("the window icon " + pngPath + " is " + refused + ": not used");
    return false;
  }
  SDL_Surface* icon = IMG_Load(pngPath.c_str());
  if (!icon) {
    logWarning("cannot read the window icon " + pngPath + ": " + IMG_GetError());
    return false;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return true;
}

bool SdlWindow::saveScreenshot(const std::string& path) {
  const Size out = outputPixels();
  const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) == 0;
  if (ok) {
    // The screen is opaque; a screenshot must be too, whatever blending left in its alpha.
    auto* px = static_cast<unsigned char*>(s->pixels);
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx)
        px[static_cast<size_t>(yy) * static_cast<size_t>(s->pitch) + static_cast<size_t>(xx) * 4 + 3] = 255;
    ok = IMG_SavePNG(s, path.c_str()) == 0;
  }
  if (!ok) logWarning("cannot write screenshot " + path + ": " + SDL_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine::sdl
