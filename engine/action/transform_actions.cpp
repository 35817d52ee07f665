#include "engine/action/transform_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace engine {

// --- MoveTo ------------------------------------------------------------------------------------

Ref<MoveTo> MoveTo::create(float duration, Vec2 to) { return makeRef<MoveTo>(duration, to); }
Ref<Action> MoveTo::clone() const { return create(duration_, to_); }

void MoveTo::start(Node* target) {
  ActionInterval::start(target);
  from_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (!target_) return;
  // At the end, land on the target exactly rather than on a rounded blend (an elastic ease may
  // pass t beyond 1 on the way, so only the end point is special).
  target_->setPosition(t == 1 ? to_ : from_ + (to_ - from_) * t);
}

// --- MoveBy ------------------------------------------------------------------------------------

Ref<MoveBy> MoveBy::create(float duration, Vec2 delta) { return makeRef<MoveBy>(duration, delta); }
Ref<Action> MoveBy::clone() const { return create(duration_, delta_); }
Ref<FiniteTimeAction> MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::start(Node* target) {
  ActionInterval::start(target);
  base_ = lastSet_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  const Vec2 now = target_->getPosition();
  if (!(now == lastSet_)) base_ += now - lastSet_;
  lastSet_ = base_ + delta_ * t;
  target_->setPosition(lastSet_);
}

// --- ScaleTo -----------------------------------------------------------------------------------

Ref<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
  return makeRef<ScaleTo>(duration, sx, sy);
}
Ref<Action> ScaleTo::clone() const { return create(duration_, toX_, toY_); }

void ScaleTo::start(Node* target) {
  ActionInterval::start(target);
  fromX_ = target->getScaleX();
  fromY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1) {
    target_->setScale(toX_, toY_);
    return;
  }
  target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

// --- ScaleBy -----------------------------------------------------------------------------------

Ref<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
  return makeRef<ScaleBy>(duration, sx, sy);
}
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

// --- RotateTo ----------------------------------------------------------------------------------

Ref<RotateTo> RotateTo::create(float duration, float degrees) {
  return makeRef<RotateTo>(duration, degrees);
}
Ref<Action> RotateTo::clone() const { return create(duration_, to_); }

void RotateTo::start(Node* target) {
  ActionInterval::start(target);
  from_ = target->getRotation();
  // The short way round: a turn of at most half a circle either way.
  diff_ = std::remainder(to_ - from_, 360.0f);
}

void RotateTo::update(float t) {
  if (!target_) return;
  target_->setRotation(t == 1 ? to_ : from_ + diff_ * t);
}

// --- RotateBy ----------------------------------------------------------------------------------

Ref<RotateBy> RotateBy::create(float duration, float degrees) {
  return makeRef<RotateBy>(duration, degrees);
}
Ref<Action> RotateBy::clone() const { return create(duration_, by_); }
Ref<FiniteTimeAction> RotateBy::reverse() const { return create(duration_, -by_); }

void RotateBy::start(Node* target) {
  ActionInterval::start(target);
  base_ = lastSet_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  const float now = target_->getRotation();
  if (now != lastSet_) base_ += now - lastSet_;
  lastSet_ = base_ + by_ * t;
  target_->setRotation(lastSet_);
}

}  // namespace engine
