#include "engine/action/transform_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

// --- position and scale ----------------------------------------------------------------------

Vec2 MoveTo::read(const Node& n) { return n.getPosition(); }
Vec2 MoveTo::write(Node& n, Vec2 position) {
  n.setPosition(position);
  return position;
}

Vec2 ScaleTo::read(const Node& n) { return {n.getScaleX(), n.getScaleY()}; }
Vec2 ScaleTo::write(Node& n, Vec2 scale) {
  n.setScale(scale.x, scale.y);
  return scale;
}

// --- ScaleBy -----------------------------------------------------------------------------------

Ref<ScaleBy> ScaleBy::create(float duration, float sx, float sy) { return makeRef<ScaleBy>(duration, sx, sy); }
Ref<Action> ScaleBy::clone() const { return create(duration_, byX_, byY_); }

Ref<FiniteTimeAction> ScaleBy::reverse() const {
  if (byX_ == 0 || byY_ == 0) return nullptr;
  return create(duration_, 1 / byX_, 1 / byY_);
}

void ScaleBy::start(Node* target) {
  ActionInterval::start(target);
  baseX_ = lastX_ = target->getScaleX();
  baseY_ = lastY_ = target->getScaleY();
  lastFactorX_ = lastFactorY_ = 1;
}

namespace {
// One axis of a scale-by: the factor grows linearly from 1 to `by`. A scale that someone else
// changed since our last step becomes the new base (divided by our share), so factors multiply.
float scaleAxis(float now, float by, float t, float& base, float& last, float& lastFactor) {
  if (now != last && lastFactor != 0) base = now / lastFactor;
  lastFactor = 1 + (by - 1) * t;
  last = base * lastFactor;
  return last;
}
}  // namespace

void ScaleBy::update(float t) {
  if (!target_) return;
  const float sx = scaleAxis(target_->getScaleX(), byX_, t, baseX_, lastX_, lastFactorX_);
  const float sy = scaleAxis(target_->getScaleY(), byY_, t, baseY_, lastY_, lastFactorY_);
  target_->setScale(sx, sy);
}

// --- turns -------------------------------------------------------------------------------------

float RotateTo::read(const Node& n) { return n.getRotation(); }
float RotateTo::write(Node& n, float degrees) {
  n.setRotation(degrees);
  return degrees;
}
float RotateTo::change(float from, float to) { return std::remainder(to - from, 360.0f); }

}  // namespace engine
