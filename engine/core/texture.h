#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

  // Where a finger finds the picture there: its alpha above kSolidAlpha. Kept on the CPU, one
  // bit a texel, from the decoded picture when it is loaded, so a touch never reads pixels back
  // from the graphics device (a stall of its whole queue). Unknown for render targets and text.
  static constexpr uint8_t kSolidAlpha = 16;
  enum class Solid { Unknown, Yes, No };
  // Texel (x, y) from the top-left corner; outside the picture: No.
  Solid solidAt(int x, int y) const {
    if (!solidKnown_) return Solid::Unknown;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Solid::No;
    if (solidBits_.empty()) return Solid::Yes;  // no alpha at all
    const size_t row = (static_cast<size_t>(width_) + 7) / 8;
    const uint8_t byte = solidBits_[static_cast<size_t>(y) * row + static_cast<size_t>(x) / 8];
    return (byte >> (x % 8)) & 1 ? Solid::Yes : Solid::No;
  }
  // How much of each square of kCoverTile texels (from the top-left corner) covers what lies
  // under it: nothing (all alpha 0), all of it (all alpha 255) or some. A renderer copies the
  // squares that cover all and skips those that cover nothing instead of blending them.
  static constexpr int kCoverTile = 32;
  enum class Cover : uint8_t { Nothing, All, Some };
  bool hasCover() const { return !cover_.empty(); }
  Cover coverAt(int tileX, int tileY) const {
    const int cols = (width_ + kCoverTile - 1) / kCoverTile;
    return static_cast<Cover>(
        cover_[static_cast<size_t>(tileY) * static_cast<size_t>(cols) + static_cast<size_t>(tileX)]);
  }
  // One Cover a square, rows from the top; empty (none known) unless it holds every square.
  void setCover(std::vector<uint8_t> squares) {
    const size_t cols = static_cast<size_t>((width_ + kCoverTile - 1) / kCoverTile);
    const size_t rows = static_cast<size_t>((height_ + kCoverTile - 1) / kCoverTile);
    cover_ = squares.size() == cols * rows ? std::move(squares) : std::vector<uint8_t>();
  }
  // Rows of (width + 7) / 8 bytes from the top, texel x in bit x % 8; empty: solid all over.
  void setSolidMask(std::vector<uint8_t> bits) {
    solidBits_ = std::move(bits);
    solidKnown_ = solidBits_.empty() ||
                  solidBits_.size() == static_cast<size_t>(height_) * ((static_cast<size_t>(width_) + 7) / 8);
    if (!solidKnown_) solidBits_.clear();
  }

  // Set by the device so the texture can give its native handle back when it goes.
  using Destroyer = void (*)(void* native);
  void setDestroyer(Destroyer d) { destroyer_ = d; }

 private:
  void* native_;
  int width_, height_;
  std::string path_;
  bool renderTarget_ = false;
  bool solidKnown_ = false;
  std::vector<uint8_t> solidBits_;
  std::vector<uint8_t> cover_;
  int bleedX_ = 0;
  Destroyer destroyer_ = nullptr;
};

}  // namespace engine
