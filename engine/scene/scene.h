#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of a screen. Its content size is the visible size; its bottom-left corner is at its
// position (the anchor is not honoured for positioning).
class Scene : public Node {
 public:
  static Ref<Scene> create();
  Scene();
  // Transitions draw two scenes; a plain scene is its own content.
  virtual bool isTransition() const { return false; }
};

// A full-screen node of the visible size, placed by its bottom-left corner.
class Layer : public Node {
 public:
  static Ref<Layer> create();
  Layer();
};

// A layer filled with one colour.
class ColorLayer : public Layer {
 public:
  static Ref<ColorLayer> create(Color4B color);
  static Ref<ColorLayer> create(Color4B color, float width, float height);
  ColorLayer();
  void initWithColor(Color4B color);
  void draw(Renderer& renderer, const VisitState& state) override;
};

}  // namespace engine
