#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/core/renderer.h"

namespace engine::sdl {

struct WindowOptions {
  std::string title = "Jobtown";
  int width = 1363;
  int height = 768;
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;
};

// What the window tells the game, in engine terms.
struct PlatformEvent {
  enum class Type {
    TouchBegan, TouchMoved, TouchEnded, TouchCancelled,
    BackPressed, BackReleased, Quit, Background, Foreground, Resized, ToggleFullscreen,
    // The mouse moving with no button held (touches come only with the button held).
    Hover,
    // Ctrl+Alt+Q went down (again while held: key repeat), and one of its keys went up.
    QuitChordPressed, QuitChordReleased
  };
  Type type = Type::Quit;
  int touchId = 0;
  Vec2 pixel;  // window pixels, origin top-left (touches)
  Size size;   // window pixels (resize)
  bool mouse = false;   // the touch or hover came from the mouse
  bool escape = false;  // the back key was Escape
};

// The SDL window, its renderer and input. The only place, with engine/audio/, that knows SDL.
class SdlDevice final : public GraphicsDevice, public Renderer {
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

  // The screen shows points of this size (the engine's visible size).
  void setViewSize(Size points) { viewPoints_ = points; }
  Size outputPixels() const;
  // Window pixel (origin top-left) to view points (origin bottom-left).
  Vec2 pixelToPoint(Vec2 pixel) const;
  void present();
  // Writes the last flushed screen as PNG. False with a logged reason on failure.
  bool saveScreenshot(const std::string& path);
  // Pending window events, in order.
  std::vector<PlatformEvent> pollEvents();
  // Waits for an event for at most `ms` milliseconds (idle frames sleep here).
  void waitEvents(int ms);
  void setFullscreen(bool on);
  // The window's icon from a PNG file. False with a logged reason when it cannot be read.
  bool setWindowIcon(const std::string& pngPath);
  bool isFullscreen() const { return fullscreen_; }
  const std::string& rendererName() const { return rendererName_; }

  // Seconds from a monotonic clock.
  static double now();
  // The user's data folder for this game, with a trailing slash ("" if none).
  static std::string prefPath();

 private:
  SdlDevice() = default;
  void screenMapping(float& scale, float& ox, float& oy) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool software_ = false;
  bool fullscreen_ = false;
  int drawCalls_ = 0;
  Size viewPoints_{1363, 768};
  std::string rendererName_;
};

}  // namespace engine::sdl
