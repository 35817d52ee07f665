/*
 * Builds star particles, sprite frames and frame animations from picture files, and measures a
 * render texture's transparency by reading its pixels back. Animation frames come through the
 * sprite frame helper, so they share the engine's frame cache by name.
 */
#include "framework/jt_utility.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"
#include "engine/scene/texture_cache.h"
#include "framework/mlv_pixel_read_node.h"

using namespace engine;

Ref<ParticleEmitter> JTUtility::animatedStarsWithPositionVariance(Vec2 variance) {
  Ref<ParticleEmitter> e = ParticleEmitter::create(20);
  Texture* star = Engine::instance()->getTextureCache().addImage("images/common/star1.png");
  e->setTexture(star);
  e->setEmitterMode(ParticleEmitter::Mode::Gravity);
  e->setEmissionRate(20);
  e->setDuration(2);
  e->setLife(1);
  e->setLifeVar(0.5f);
  // A star that failed to load gives width 0, so every size is 0. At width 40, stars start at 8
  // with variance 8 and end at 20 with variance 8.
  const float w = star ? static_cast<float>(star->width()) : 0;
  e->setStartSize(w * 0.2f);
  e->setStartSizeVar(w * 0.2f);
  e->setEndSize(w * 0.5f);
  e->setEndSizeVar(w * 0.2f);
  e->setStartColor({1, 1, 1, 1});
  e->setEndColor({1, 1, 1, 1});
  e->setStartSpin(0);
  e->setStartSpinVar(20);
  e->setEndSpin(100);
  e->setEndSpinVar(50);
  e->setPosVar(variance);
  return e;
}

Ref<SpriteFrame> JTUtility::createSpriteFrame(const std::string& name) {
  Engine* eng = Engine::instance();
  // The picture's path doubles as the cache key, so a second call with it returns here.
  if (SpriteFrame* cached = eng->getSpriteFrameCache().getSpriteFrameByName(name)) return cached;
  Texture* t = eng->getTextureCache().addImage(name);
  if (!t) return nullptr;
  Ref<SpriteFrame> f =
      SpriteFrame::create(t, Rect(0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())));
  eng->getSpriteFrameCache().addSpriteFrame(f, name);
  return f;
}

Ref<Animation> JTUtility::AnimationWithFormat(const std::string& prefix, int first, int last, float delay) {
  std::vector<Ref<SpriteFrame>> frames;
  // Both ends count: 1 to 3 tries three pictures, and first > last gives no frames.
  for (int n = first; n <= last; ++n) {
    if (Ref<SpriteFrame> f = createSpriteFrame(prefix + std::to_string(n) + ".png")) frames.push_back(f);
  }
  return Animation::create(frames, delay, 1);
}

float JTUtility::getPercentageTransparent(RenderTexture* rt) {
  if (!rt || !rt->getSprite() || !rt->getSprite()->getTexture()) return -1.0f;
  Texture* t = rt->getSprite()->getTexture();
  const int w = t->width(), h = t->height();
  if (w <= 0 || h <= 0) return -1.0f;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bytes]);
  if (!buffer) return -1.0f;
  Ref<MLVPixelReadNode> reader =
      MLVPixelReadNode::create(Vec2(static_cast<float>(w), static_cast<float>(h)), buffer.get());
  rt->begin();
  rt->visitNode(reader.get());
  rt->end();
  // The reader only queues its read when visited. Until this flush runs it, the buffer is
  // uninitialised and didRead() is false.
  Engine::instance()->getRenderer().flush();
  if (!reader->didRead()) return -1.0f;
  size_t clear = 0;
  // Alpha is byte 3 of each four, so 1,250 zero alphas in a 100 x 50 texture give 25.
  for (size_t i = 3; i < bytes; i += 4)
    if (buffer[i] == 0) ++clear;
  return static_cast<float>(static_cast<double>(clear) / (static_cast<double>(w) * h) * 100.0);
}
