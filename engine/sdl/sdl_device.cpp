#include "engine/sdl/sdl_device.h"

#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/sdl/sdl_fonts.h"
#include "engine/sdl/sdl_input.h"
#include "engine/sdl/sdl_render_queue.h"
#include "engine/sdl/sdl_textures.h"

namespace engine::sdl {

// Defined here, where the parts held by unique_ptr are complete types; the header only declares
// them.
SdlDevice::SdlDevice() = default;
SdlDevice::~SdlDevice() = default;

std::unique_ptr<SdlDevice> SdlDevice::create(const WindowOptions& options) {
  std::unique_ptr<SdlDevice> dev(new SdlDevice());
  if (!dev->window_.open(options)) return nullptr;
  dev->queue_ = std::make_unique<SdlRenderQueue>(dev->window_);
  dev->fonts_ = std::make_unique<SdlFonts>();
  // A failed start does not stop creation: the device is still returned, and renderText then gives
  // null.
  dev->fonts_->start();
  dev->input_ = std::make_unique<SdlInput>(dev->window_);
  return dev;
}

// --- resources ---------------------------------------------------------------------------------

Ref<Texture> SdlDevice::loadTexture(const std::string& resolvedPath, const std::string& name) {
  return sdl::loadTexture(window_.renderer(), resolvedPath, name, ahead_.get());
}

void SdlDevice::setPictureDecoder(PictureDecoder* decoder) {
  ahead_.reset();
  if (decoder) ahead_ = std::make_unique<PicturesAhead>(*decoder);
}

void SdlDevice::prepareTexture(const std::string& resolvedPath, bool next) {
  if (ahead_ && !resolvedPath.empty()) ahead_->advance(window_.renderer(), resolvedPath, next);
}

bool SdlDevice::isTextureDecoding(const std::string& resolvedPath) {
  return ahead_ && !resolvedPath.empty() && ahead_->isPending(resolvedPath);
}

Ref<Texture> SdlDevice::createTarget(int width, int height) {
  return sdl::createTarget(window_.renderer(), width, height);
}

Ref<Texture> SdlDevice::renderText(const TextRequest& request) { return fonts_->render(window_.renderer(), request); }

Renderer& SdlDevice::renderer() { return *queue_; }

// --- events ------------------------------------------------------------------------------------

bool SdlDevice::limitDrawing(const Rect* world) {
  // Only SDL's software renderer draws straight onto the window's own pixels, which stay as
  // they are between frames; a GL back buffer is undefined after a swap.
  if (!window_.drawsOnWindowSurface()) return false;
  queue_->setScreenClip(world);
  return true;
}

void SdlDevice::presentParts(const std::vector<Rect>& world) {
  std::vector<SDL_Rect> pixels;
  for (const Rect& r : world) pixels.push_back(window_.pixelBox(r));
  window_.presentRects(pixels);
}

std::vector<PlatformEvent> SdlDevice::pollEvents() { return input_->poll(); }

void SdlDevice::waitEvents(int ms) {
  SDL_WaitEventTimeout(nullptr, ms);  // leaves the event queued for pollEvents
}

// A plain sleep, finer than SDL_Delay's milliseconds: the loop wakes once a step, not twice.
void SdlDevice::sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace engine::sdl
