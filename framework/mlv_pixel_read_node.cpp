#include "framework/mlv_pixel_read_node.h"

#include "engine/core/renderer.h"

using namespace engine;

Ref<MLVPixelReadNode> MLVPixelReadNode::create(Vec2 size, uint8_t* buffer) {
  Ref<MLVPixelReadNode> n = makeRef<MLVPixelReadNode>();
  n->width_ = size.x;
  n->height_ = size.y;
  n->buffer_ = buffer;
  return n;
}

void MLVPixelReadNode::draw(Renderer& renderer, const VisitState&) {
  Ref<MLVPixelReadNode> keep(this);
  Renderer* r = &renderer;
  // Runs in draw order, while the target the node is drawn into is bound.
  renderer.addCustomCommand([keep, r] {
    keep->read_ = r->readPixels(0, 0, static_cast<int>(keep->width_), static_cast<int>(keep->height_), keep->buffer_);
  });
}
