#pragma once

#include <cstdint>

#include "engine/scene/node.h"

// A node that, when drawn, reads the pixels of the framebuffer being drawn into (from its
// bottom-left corner) into a caller's buffer. Drawn inside a render texture's begin and end, it
// reads that texture back. The name is the design's and is kept as it stands; the node is the
// pixel reader of JTUtility::getPercentageTransparent (how much of a surface is wiped clear).
class MLVPixelReadNode : public engine::Node {
 public:
  // `buffer` must hold width x height x 4 bytes; the caller owns it.
  static engine::Ref<MLVPixelReadNode> create(engine::Vec2 size, uint8_t* buffer);
  void draw(engine::Renderer& renderer, const engine::VisitState& state) override;
  bool didRead() const { return read_; }

 private:
  float width_ = 0, height_ = 0;
  uint8_t* buffer_ = nullptr;
  bool read_ = false;
};
