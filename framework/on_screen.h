#pragma once

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/node.h"

// Placing within the visible size. The screen's width runs from 4:3 to 21:9 while its height
// stays 768 points: what a child must reach or see is brought inside it, by as little as it
// takes.
namespace on_screen {

// Points kept free between a thing the child must reach and the screen's edge.
constexpr float kMargin = 8;

inline engine::Size visible() { return engine::Engine::instance()->getVisibleSize(); }

// Where `node`'s position must be (in its parent's space) for its box on the screen, at
// `scale` times its present size about its anchor, to lie inside the visible area less
// `margin`. Its present position when it already does; centred on an axis where it cannot fit.
inline engine::Vec2 inside(const engine::Node* node, float margin = kMargin, float scale = 1) {
  const engine::Size screen = visible();
  const engine::Node* parent = node->getParent();
  const engine::Vec2 anchor = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  engine::Rect box = node->getWorldBoundingBox();
  // Grown about the anchor.
  box = engine::Rect(anchor.x + (box.minX() - anchor.x) * scale, anchor.y + (box.minY() - anchor.y) * scale,
                     box.size.width * scale, box.size.height * scale);
  auto shift = [margin](float lo, float hi, float size) {
    if (hi - lo > size - 2 * margin) return size / 2 - (lo + hi) / 2;
    if (lo < margin) return margin - lo;
    if (hi > size - margin) return size - margin - hi;
    return 0.0f;
  };
  const engine::Vec2 moved =
      anchor + engine::Vec2(shift(box.minX(), box.maxX(), screen.width), shift(box.minY(), box.maxY(), screen.height));
  return parent ? parent->convertToNodeSpace(moved) : moved;
}

// Moves `node` there.
inline void keep(engine::Node* node, float margin = kMargin, float scale = 1) {
  node->setPosition(inside(node, margin, scale));
}

// The scale (at most 1) at which a `width` points wide thing fits in `room` points.
inline float fit(float width, float room) { return width <= room || width <= 0 ? 1.0f : room / width; }

}  // namespace on_screen
