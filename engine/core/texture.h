#pragma once

#include <string>

#include "engine/base/ref.h"

namespace engine {

// A picture on the graphics device. Made by the GraphicsDevice; the native handle is opaque to
// everything outside engine/sdl/.
class Texture : public RefCounted {
 public:
  Texture(void* native, int width, int height, std::string path)
      : native_(native), width_(width), height_(height), path_(std::move(path)) {}
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  // The file it was loaded from ("" for render targets and text).
  const std::string& path() const { return path_; }
  void* native() const { return native_; }
  // Pixels of picture at each side beyond the part a sprite lays out with: a sprite of the
  // whole texture takes the width less both bleeds as its size and draws the bleeds outside it
  // (a background that fills wider screens than it is laid out for).
  int bleedX() const { return bleedX_; }
  void setBleedX(int pixels) { bleedX_ = pixels; }
  void setRenderTarget(bool target) { renderTarget_ = target; }

  // Set by the device so the texture can give its native handle back when it goes.
  using Destroyer = void (*)(void* native);
  void setDestroyer(Destroyer d) { destroyer_ = d; }

 private:
  void* native_;
  int width_, height_;
  std::string path_;
  bool renderTarget_ = false;
  int bleedX_ = 0;
  Destroyer destroyer_ = nullptr;
};

}  // namespace engine
