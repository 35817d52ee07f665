#include "engine/scene/render_texture.h"

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace engine {

Ref<RenderTexture> RenderTexture::create(int widthPixels, int heightPixels) {
  Engine* e = Engine::instance();
  if (!e || widthPixels <= 0 || heightPixels <= 0) return nullptr;
  Ref<Texture> t = e->getDevice().createTarget(widthPixels, heightPixels);
  if (!t) return nullptr;
  Ref<RenderTexture> rt = makeRef<RenderTexture>();
  rt->texture_ = t;
  rt->sprite_ = Sprite::createWithTexture(t);
  const Size size(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
  rt->setContentSize(size);
  rt->sprite_->setPosition(size.width / 2, size.height / 2);
  rt->addChild(rt->sprite_);
  return rt;
}

RenderTexture::RenderTexture() { setAnchorPoint({0.5f, 0.5f}); }

Renderer* RenderTexture::renderer() const {
  Engine* e = Engine::instance();
  return e ? &e->getRenderer() : nullptr;
}

void RenderTexture::begin() {
  Renderer* r = renderer();
  if (!r || !texture_ || drawing_) return;
  drawing_ = true;
  r->pushTarget(texture_.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  Renderer* rr = renderer();
  if (drawing_ && rr) {
    rr->clear({r, g, b, a});
    cleared_ = true;
  }
}

void RenderTexture::visitNode(Node* node) {
  Renderer* r = renderer();
  if (!r || !node || !drawing_) return;
  // The root state is the texture's own space, so only the node's placement counts, not its
  // parents'.
  VisitState root;
  node->visit(*r, root);
}

void RenderTexture::end() {
  Renderer* r = renderer();
  if (!r || !drawing_) return;
  drawing_ = false;
  r->popTarget();
  const int drawnBefore = r->drawCalls();
  r->flush();
  // The texture's pixels changed behind the scene graph's back, so the screen must be drawn
  // again; a pass that only read them back (a coverage check) changed nothing on the screen.
  if (cleared_ || r->drawCalls() != drawnBefore) markFrameDirty();
  cleared_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

bool RenderTexture::readPixels(std::vector<uint8_t>& rgba) {
  Renderer* r = renderer();
  if (!r || !texture_ || drawing_) return false;
  const int w = texture_->width(), h = texture_->height();
  rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  bool ok = false;
  begin();
  r->addCustomCommand([&] { ok = r->readPixels(0, 0, w, h, rgba.data()); });
  end();
  return ok;
}

}  // namespace engine
