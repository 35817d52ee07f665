#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/core/renderer.h"
#include "engine/core/window.h"

namespace engine::sdl {

struct WindowOptions {
  std::string title;
  int width = 800;  // window units
  int height = 600;
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;
};

// The SDL window, its renderer and input. The only place, with engine/audio/, that knows SDL.
class SdlDevice final : public GraphicsDevice, public Renderer, public Window {
 public:
  // Null when no window can be made; the reason is logged.
  static std::unique_ptr<SdlDevice> create(const WindowOptions& options);
  ~SdlDevice() override;

  // GraphicsDevice
  Ref<Texture> loadTexture(const std::string& resolvedPath, const std::string& name) override;
  Ref<Texture> createTarget(int width, int height) override;
  Ref<Texture> renderText(const TextRequest& request) override;
  Renderer& renderer() override { return *this; }
  bool isSoftware() const override { return software_; }

  // Renderer
  void drawQuad(Texture* texture, const Vertex quad[4], BlendFunc blend) override;
  void addCustomCommand(std::function<void()> command) override;
  void pushTarget(Texture* target) override;
  void popTarget() override;
  void clear(Color4F color) override;
  void flush() override;
  void discardQueued() override;
  bool readPixels(int x, int y, int w, int h, void* rgba) override;
  int drawCalls() const override { return drawCalls_; }
  void resetDrawCalls() override { drawCalls_ = 0; }

  // Window
  std::vector<PlatformEvent> pollEvents() override;
  void waitEvents(int ms) override;
  double now() const override;
  void present() override;
  Vec2 pixelToPoint(Vec2 pixel) const override;
  void setFullscreen(bool on) override;
  bool isFullscreen() const override { return fullscreen_; }

  // The screen shows points of this size (the engine's visible size).
  void setViewSize(Size points) { viewPoints_ = points; }
  Size outputPixels() const;
  // Writes the last flushed screen as PNG. False with a logged reason on failure.
  bool saveScreenshot(const std::string& path);
  const std::string& rendererName() const { return rendererName_; }

  // The user's data folder for an application, with a trailing slash ("" if none).
  static std::string prefPath(const std::string& organisation, const std::string& name);

 private:
  SdlDevice() = default;
  void screenMapping(float& scale, float& ox, float& oy) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool software_ = false;
  bool fullscreen_ = false;
  int drawCalls_ = 0;
  Size viewPoints_;  // zero until set: the view fills the window, a point a pixel
  std::string rendererName_;
};

}  // namespace engine::sdl
