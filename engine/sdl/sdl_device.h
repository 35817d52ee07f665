#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/core/renderer.h"
#include "engine/core/window.h"
#include "engine/sdl/sdl_window.h"

namespace engine::sdl {

class PictureDecoder;
class PicturesAhead;
class SdlFonts;
class SdlInput;
class SdlRenderQueue;

// The SDL backend: what the engine asks of a platform (GraphicsDevice and its Renderer, Window), each
// part in a file of its own: the window and its mapping (sdl_window), the batching renderer
// (sdl_render_queue) with its CPU blend fallback (cpu_blend), pictures (sdl_textures), text
// (sdl_fonts), input (sdl_input) and the clock (sdl_clock). With engine/audio/, the only place
// that knows SDL.
class SdlDevice final : public GraphicsDevice, public Window {
 public:
  // Null when no window can be made; the reason is logged.
  static std::unique_ptr<SdlDevice> create(const WindowOptions& options);
  ~SdlDevice() override;

  // GraphicsDevice
  Ref<Texture> loadTexture(const std::string& resolvedPath, const std::string& name) override;
  Ref<Texture> createTarget(int width, int height) override;
  Ref<Texture> renderText(const TextRequest& request) override;
  Renderer& renderer() override;
  bool isSoftware() const override { return window_.isSoftware(); }
  bool decodesAhead() const override { return ahead_ != nullptr; }
  void prepareTexture(const std::string& resolvedPath, bool next) override;
  bool isTextureDecoding(const std::string& resolvedPath) override;
  // Pictures loaded ahead are decoded there (kept by the caller, outliving the device; null:
  // none). Only on a renderer with an OpenGL context (not the software one).
  void setPictureDecoder(PictureDecoder* decoder);

  // Window
  std::vector<PlatformEvent> pollEvents() override;
  void waitEvents(int ms) override;
  void sleepFor(double seconds) override;
  double now() const override;
  void present() override { window_.present(); }
  bool limitDrawing(const Rect* world) override;
  void presentParts(const std::vector<Rect>& world) override;
  // See SdlWindow::finishFrame.
  void finishFrame() { window_.finishFrame(); }
  Vec2 pixelToPoint(Vec2 pixel) const override { return window_.pixelToPoint(pixel); }
  void setFullscreen(bool on) override { window_.setFullscreen(on); }
  bool isFullscreen() const override { return window_.isFullscreen(); }

  // The screen shows points of this size (the engine's visible size).
  void setViewSize(Size points) { window_.setViewSize(points); }
  Size outputPixels() const { return window_.outputPixels(); }
  // Writes the last flushed screen as PNG. False with a logged reason on failure.
  bool saveScreenshot(const std::string& path) { return window_.saveScreenshot(path); }
  bool setWindowIcon(const std::string& pngPath) { return window_.setIcon(pngPath); }
  const std::string& rendererName() const { return window_.rendererName(); }

 private:
  SdlDevice();
  // Declared in the order they are made; they go in reverse.
  SdlWindow window_;
  std::unique_ptr<SdlRenderQueue> queue_;
  std::unique_ptr<SdlFonts> fonts_;
  std::unique_ptr<SdlInput> input_;
  std::unique_ptr<PicturesAhead> ahead_;  // with a picture decoder
};

}  // namespace engine::sdl
