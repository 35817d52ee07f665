#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace engine {

class Renderer;

// A picture the game draws into: an RGBA8 target texture with linear filtering, shown on screen
// by its sprite. The node is centred on its position (anchor 0.5, 0.5) and is as big as the
// texture, one point per pixel.
//
// Drawing into it: begin() (or beginWithClear), then visitNode() for each node and any
// Renderer::addCustomCommand (those run while the texture is the bound target, so they may read
// its pixels back), then end(). end() runs the renderer's queue at once, so the pixels are there
// when end() returns and a read-back made in between sees exactly what was drawn before it.
class RenderTexture : public Node {
 public:
  // Null when the size is not positive or the device cannot make the target.
  static Ref<RenderTexture> create(int widthPixels, int heightPixels);
  RenderTexture();

  Texture* getTexture() const { return texture_.get(); }
  // Shows the texture; its blend function may be changed (for instance to darken what is below).
  Sprite* getSprite() const { return sprite_.get(); }
  int pixelWidth() const { return texture_ ? texture_->width() : 0; }

  void begin();
  void beginWithClear(float r, float g, float b, float a);
  // Draws `node` into the texture with the node's own transform taken relative to the texture:
  // a node at (x, y) draws at pixel (x, y) from the texture's bottom-left corner, whoever its
  // parent is. Only valid between begin() and end().
  void visitNode(Node* node);
  void end();
  // Replaces every pixel with the colour (components 0..1), at once.
  void clear(float r, float g, float b, float a);

  // Copies the texture's pixels (RGBA8, rows from the bottom up) into `rgba`, resized to
  // width x height x 4. Runs at once; false if the device could not read them.
  bool readPixels(std::vector<uint8_t>& rgba);

 private:
  Renderer* renderer() const;

  Ref<Texture> texture_;
  Ref<Sprite> sprite_;
  bool drawing_ = false;
  bool cleared_ = false;  // since begin
};

}  // namespace engine
