#pragma once

#include <string>

#include "engine/core/texture.h"
#include "engine/scene/node.h"

namespace engine {

// A rectangle of a texture, in pixels from the picture's top-left corner.
class SpriteFrame : public RefCounted {
 public:
  static Ref<SpriteFrame> create(const Ref<Texture>& texture, Rect rectInPixels);
  Texture* getTexture() const { return texture_.get(); }
  Rect getRect() const { return rect_; }

 private:
  Ref<Texture> texture_;
  Rect rect_;
};

// A picture. A sprite made from a file that cannot be loaded is empty: it has no size, draws
// nothing, and the engine warns once naming the file.
class Sprite : public Node {
 public:
  static Ref<Sprite> create();
  static Ref<Sprite> create(const std::string& file);
  static Ref<Sprite> createWithTexture(const Ref<Texture>& texture);
  static Ref<Sprite> createWithSpriteFrame(const Ref<SpriteFrame>& frame);
  Sprite();

  // Changes the picture and takes the new picture's size. An empty or missing file empties it.
  void setTexture(const std::string& file);
  void setTexture(const Ref<Texture>& texture);
  void setSpriteFrame(const Ref<SpriteFrame>& frame);
  Texture* getTexture() const { return texture_.get(); }
  SpriteFrame* getSpriteFrame() const;
  // The file the picture came from, or "".
  const std::string& getPictureFile() const { return file_; }
  void setTextureRect(Rect rectInPixels);

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendFunc(BlendFunc blend);
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const VisitState& state) override;
  std::string automationPicture() const override { return file_; }

 private:
  Ref<Texture> texture_;
  mutable Ref<SpriteFrame> frame_;
  std::string file_;
  Rect rect_;
  float bleed_ = 0;  // the texture's side bleed, drawn outside the size (whole textures only)
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_;
};

}  // namespace engine
