/*
 * Runs a timed change from one scene to another and draws its frames. begin resets the clock;
 * advance adds to it and hands the transition to the engine once the time is up. visit turns the
 * same clock into a progress from 0 to 1, which each kind of transition paints in its own
 * drawScenes. Drawing never moves the clock.
 */
#include "engine/core/transition.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace engine {

void TransitionScene::begin(Scene* out, bool cleanupOut) {
  out_ = out;
  cleanupOut_ = cleanupOut;
  elapsed_ = 0;
  finished_ = false;
}

void TransitionScene::advance(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  markFrameDirty();
  // The slack lets a sum of float steps that lands a hair under the duration count as finished
  // instead of costing one more frame.
  if (elapsed_ + 1e-6 >= duration_) {
    // Set before the call, so a further advance returns at the top and the engine is told once per
    // begin.
    finished_ = true;
    if (Engine* e = Engine::instance()) e->finishTransition(this);
  }
}

void TransitionScene::visit(Renderer& renderer, const VisitState& parent) {
  // A duration of zero counts as complete, which avoids dividing by it; the clamp holds progress
  // at 1 when the last step overshoots.
  float p = duration_ > 0 ? static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)) : 1.0f;
  drawScenes(renderer, parent, p);
}

Ref<TransitionFade> TransitionFade::create(float duration, const Ref<Scene>& in, Color3B color) {
  if (!in) return nullptr;
  return makeRef<TransitionFade>(duration, in.get(), color);
}

void TransitionFade::drawScenes(Renderer& renderer, const VisitState& parent, float p) {
  // First half: the old scene under a colour growing opaque; second half: the new scene under
  // the colour fading away.
  Scene* shown = p < 0.5f ? getOutScene() : getInScene();
  if (shown) shown->visit(renderer, parent);
  drawFadeCover(renderer, parent, color_, p);
}

void drawFadeCover(Renderer& renderer, const VisitState& parent, Color3B color, float p) {
  // Peaks at the midpoint: p = 0.25 gives 0.5 (alpha 127), p = 0.5 gives 1, p = 0.75 gives 0.5
  // again.
  const float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
  Size s = Engine::instance() ? Engine::instance()->getVisibleSize() : Size();
  Color4B col{color.r, color.g, color.b, static_cast<uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255)};
  const AffineTransform& t = parent.transform;
  Vertex q[4] = {{t.apply(Vec2(0, 0)), col},
                 {t.apply(Vec2(s.width, 0)), col},
                 {t.apply(Vec2(0, s.height)), col},
                 {t.apply(Vec2(s.width, s.height)), col}};
  renderer.drawQuad(nullptr, q, BlendFunc::alphaNonPremultiplied());
}

Ref<TransitionCrossFade> TransitionCrossFade::create(float duration, const Ref<Scene>& in) {
  if (!in) return nullptr;
  return makeRef<TransitionCrossFade>(duration, in.get());
}

void TransitionCrossFade::drawScenes(Renderer& renderer, const VisitState& parent, float p) {
  if (Scene* out = getOutScene()) out->visit(renderer, parent);
  if (Scene* in = getInScene()) {
    VisitState faded = parent;
    // Multiplied, not replaced: under a parent scale of 0.5, the new scene is at 0.25 halfway
    // through.
    faded.alphaScale = parent.alphaScale * p;
    in->visit(renderer, faded);
  }
}

}  // namespace engine
