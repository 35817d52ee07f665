#include "engine/scene/scene.h"

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace engine {
namespace {
Size visibleSize() {
  Engine* e = Engine::instance();
  return e ? e->getVisibleSize() : Size();
}
}  // namespace

Ref<Scene> Scene::create() { return makeRef<Scene>(); }

Scene::Scene() {
  setAnchorPoint({0.5f, 0.5f});
  setAnchorHonoured(false);
  setContentSize(visibleSize());
}

Ref<Layer> Layer::create() { return makeRef<Layer>(); }

Layer::Layer() {
  setAnchorPoint({0.5f, 0.5f});
  setAnchorHonoured(false);
  setContentSize(visibleSize());
}

Ref<ColorLayer> ColorLayer::create(Color4B color) {
  Ref<ColorLayer> l = makeRef<ColorLayer>();
  l->initWithColor(color);
  return l;
}

Ref<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
  Ref<ColorLayer> l = create(color);
  l->setContentSize({width, height});
  return l;
}

ColorLayer::ColorLayer() = default;

void ColorLayer::initWithColor(Color4B color) {
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
}

void ColorLayer::draw(Renderer& renderer, const VisitState& state) {
  uint8_t a = static_cast<uint8_t>(state.opacity * state.alphaScale);
  // At 1/255 a colour moves no pixel by a whole level: a layer that faint is a holder for its
  // children, not something seen, and a full screen blended for nothing is a frame's worth of
  // pixels on a CPU renderer.
  if (a <= 1) return;
  Color3B c = getColor();
  Color4B col{c.r, c.g, c.b, a};
  const float w = getContentSize().width, h = getContentSize().height;
  const AffineTransform& t = state.transform;
  Vertex q[4] = {
      {t.apply(Vec2(0, 0)), col}, {t.apply(Vec2(w, 0)), col}, {t.apply(Vec2(0, h)), col}, {t.apply(Vec2(w, h)), col}};
  renderer.drawQuad(nullptr, q, BlendFunc::alphaNonPremultiplied());
}

}  // namespace engine
