#pragma once

#include <string>

#include "engine/base/geometry.h"

#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;

namespace engine::sdl {

struct WindowOptions {
  std::string title;
  int width = 800;  // window units
  int height = 600;
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;
};

// The window, its renderer and the mapping of the view's points onto its pixels. Owns SDL's
// video for as long as it lives.
class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Opens the window with OpenGL, unless SDL_RENDER_DRIVER asks for software, OpenGL cannot be
  // had, or (SDL_RENDER_DRIVER unset) there is no GPU for it; then SDL draws in software. False
  // with a logged reason when there is no window.
  bool open(const WindowOptions& options);

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // True on SDL's software renderer (no custom blend modes).
  bool isSoftware() const { return software_; }
  const std::string& rendererName() const { return rendererName_; }

  Size outputPixels() const;
  // The screen shows points of this size (the engine's visible size); zero: a point a pixel.
  void setViewSize(Size points) { viewPoints_ = points; }
  // Where the view lands in the output: its scale and the offsets of the black bars left over
  // when the window's aspect ratio is not the view's.
  struct Mapping {
    float scale = 1, left = 0, bottom = 0;
  };
  Mapping mapping() const;
  // Window pixel (origin top-left) to view points (origin bottom-left).
  Vec2 pixelToPoint(Vec2 pixel) const;

  void present();
  // Whether the renderer draws straight onto the window's own pixels (SDL's software renderer
  // on the window surface), which stay as they are from one frame to the next.
  bool drawsOnWindowSurface() const { return onSurface_; }
  // The window pixels that show a box of world points, a little wider for smoothing, inside
  // the output.
  SDL_Rect pixelBox(const Rect& world) const;
  // Shows only these pixel boxes of what was drawn (drawsOnWindowSurface only).
  void presentRects(const std::vector<SDL_Rect>& rects);
  // Blocks until everything queued so far is drawn (one pixel is read back), so a frame's
  // measured time includes the driver's work and frames cannot pile up inside the driver.
  void finishFrame();
  void setFullscreen(bool on);
  bool isFullscreen() const { return fullscreen_; }
  // The window's icon from a PNG file. False with a logged reason when it cannot be read.
  bool setIcon(const std::string& pngPath);
  // Writes what the screen shows as an opaque PNG. False with a logged reason on failure.
  bool saveScreenshot(const std::string& path);

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;
  bool onSurface_ = false;
  bool fullscreen_ = false;
  std::string rendererName_;
  Size viewPoints_;
};

}  // namespace engine::sdl
