#include "engine/action/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace easing {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

float rateIn(float t, float rate) { return std::pow(t, rate); }
float rateOut(float t, float rate) { return std::pow(t, 1 / rate); }
float rateInOut(float t, float rate) {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// The elastic curves only approach their end points, so the end points are set exactly.
float elasticIn(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  const float s = period / 4;
  t -= 1;
  return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  const float s = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

float elasticInOut(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  const float s = period / 4;
  t = t * 2 - 1;
  if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

// Four parabolic hops of falling height; the last lands on 1.
float bounceOut(float t) {
  if (t <= 0 || t >= 1) return t;
  constexpr float k = 7.5625f;
  if (t < 1 / 2.75f) return k * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}

float bounceIn(float t) {
  if (t <= 0 || t >= 1) return t;
  return 1 - bounceOut(1 - t);
}

float bounceInOut(float t) {
  if (t <= 0 || t >= 1) return t;
  if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
  return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}
}  // namespace easing

// --- ActionEase --------------------------------------------------------------------------------

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner) {}

void ActionEase::start(Node* target) {
  ActionInterval::start(target);
  duration_ = inner_->getDuration();
  inner_->setOriginalTarget(originalTarget_);
  inner_->start(target);
}

void ActionEase::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  if (target_) inner_->update(ease(t));
}

Ref<ActionInterval> ActionEase::innerClone() const {
  Ref<Action> c = inner_->clone();
  return Ref<ActionInterval>(static_cast<ActionInterval*>(c.get()));
}

Ref<ActionInterval> ActionEase::innerReverse() const {
  Ref<FiniteTimeAction> r = inner_->reverse();
  return Ref<ActionInterval>(dynamic_cast<ActionInterval*>(r.get()));
}

// --- the curves --------------------------------------------------------------------------------
// Each reverse runs the inner action's reverse on the mirrored curve (in <-> out).

namespace {
template <class E, class... P>
Ref<FiniteTimeAction> reversedEase(const Ref<ActionInterval>& innerReverse, P... params) {
  if (!innerReverse) return nullptr;
  return E::create(innerReverse, params...);
}
}  // namespace

Ref<EaseIn> EaseIn::create(ActionInterval* inner, float rate) {
  return inner ? makeRef<EaseIn>(inner, rate) : nullptr;
}
Ref<Action> EaseIn::clone() const { return create(innerClone(), rate_); }
Ref<FiniteTimeAction> EaseIn::reverse() const {
  return reversedEase<EaseOut>(innerReverse(), rate_);
}

Ref<EaseOut> EaseOut::create(ActionInterval* inner, float rate) {
  return inner ? makeRef<EaseOut>(inner, rate) : nullptr;
}
Ref<Action> EaseOut::clone() const { return create(innerClone(), rate_); }
Ref<FiniteTimeAction> EaseOut::reverse() const {
  return reversedEase<EaseIn>(innerReverse(), rate_);
}

Ref<EaseInOut> EaseInOut::create(ActionInterval* inner, float rate) {
  return inner ? makeRef<EaseInOut>(inner, rate) : nullptr;
}
Ref<Action> EaseInOut::clone() const { return create(innerClone(), rate_); }
Ref<FiniteTimeAction> EaseInOut::reverse() const {
  return reversedEase<EaseInOut>(innerReverse(), rate_);
}

Ref<EaseSineIn> EaseSineIn::create(ActionInterval* inner) {
  return inner ? makeRef<EaseSineIn>(inner) : nullptr;
}
Ref<Action> EaseSineIn::clone() const { return create(innerClone()); }
Ref<FiniteTimeAction> EaseSineIn::reverse() const {
  return reversedEase<EaseSineOut>(innerReverse());
}

Ref<EaseSineOut> EaseSineOut::create(ActionInterval* inner) {
  return inner ? makeRef<EaseSineOut>(inner) : nullptr;
}
Ref<Action> EaseSineOut::clone() const { return create(innerClone()); }
Ref<FiniteTimeAction> EaseSineOut::reverse() const {
  return reversedEase<EaseSineIn>(innerReverse());
}

Ref<EaseSineInOut> EaseSineInOut::create(ActionInterval* inner) {
  return inner ? makeRef<EaseSineInOut>(inner) : nullptr;
}
Ref<Action> EaseSineInOut::clone() const { return create(innerClone()); }
Ref<FiniteTimeAction> EaseSineInOut::reverse() const {
  return reversedEase<EaseSineInOut>(innerReverse());
}

Ref<EaseElasticIn> EaseElasticIn::create(ActionInterval* inner, float period) {
  return inner ? makeRef<EaseElasticIn>(inner, period) : nullptr;
}
Ref<Action> EaseElasticIn::clone() const { return create(innerClone(), period_); }
Ref<FiniteTimeAction> EaseElasticIn::reverse() const {
  return reversedEase<EaseElasticOut>(innerReverse(), period_);
}

Ref<EaseElasticOut> EaseElasticOut::create(ActionInterval* inner, float period) {
  return inner ? makeRef<EaseElasticOut>(inner, period) : nullptr;
}
Ref<Action> EaseElasticOut::clone() const { return create(innerClone(), period_); }
Ref<FiniteTimeAction> EaseElasticOut::reverse() const {
  return reversedEase<EaseElasticIn>(innerReverse(), period_);
}

Ref<EaseElasticInOut> EaseElasticInOut::create(ActionInterval* inner, float period) {
  return inner ? makeRef<EaseElasticInOut>(inner, period) : nullptr;
}
Ref<Action> EaseElasticInOut::clone() const { return create(innerClone(), period_); }
Ref<FiniteTimeAction> EaseElasticInOut::reverse() const {
  return reversedEase<EaseElasticInOut>(innerReverse(), period_);
}

Ref<EaseBounceIn> EaseBounceIn::create(ActionInterval* inner) {
  return inner ? makeRef<EaseBounceIn>(inner) : nullptr;
}
Ref<Action> EaseBounceIn::clone() const { return create(innerClone()); }
Ref<FiniteTimeAction> EaseBounceIn::reverse() const {
  return reversedEase<EaseBounceOut>(innerReverse());
}

Ref<EaseBounceOut> EaseBounceOut::create(ActionInterval* inner) {
  return inner ? makeRef<EaseBounceOut>(inner) : nullptr;
}
Ref<Action> EaseBounceOut::clone() const { return create(innerClone()); }
Ref<FiniteTimeAction> EaseBounceOut::reverse() const {
  return reversedEase<EaseBounceIn>(innerReverse());
}

Ref<EaseBounceInOut> EaseBounceInOut::create(ActionInterval* inner) {
  return inner ? makeRef<EaseBounceInOut>(inner) : nullptr;
}
Ref<Action> EaseBounceInOut::clone() const { return create(innerClone()); }
Ref<FiniteTimeAction> EaseBounceInOut::reverse() const {
  return reversedEase<EaseBounceInOut>(innerReverse());
}

}  // namespace engine
