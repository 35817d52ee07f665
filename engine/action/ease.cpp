/*
 * Bends the time of an interval action, so that a linear fraction of time drives it along a curve.
 * Ease::update looks its curve up in kCurves, which is indexed by the Curve value, and passes the
 * result to the inner action's update(). The inner action's step() is not called here, so only the
 * Ease's clock counts. The same table row supplies the default parameter and the curve that
 * reverse() takes.
 */
#include "engine/action/ease.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace engine {
namespace easing {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

float rateIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of rateIn, not its mirror image: at rate 2, t = 0.25 gives 0.5. The rate must not be
// zero.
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
  // A quarter-period shift puts the sine at -1 when t reaches 1, so the curve runs into 1 without
  // a jump.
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
  // Both halves give 0.5 at t = 0, so they meet in the middle.
  if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

// Four parabolic hops of falling height; the last lands on 1.
float bounceOut(float t) {
  if (t <= 0 || t >= 1) return t;
  constexpr float k = 7.5625f;
  if (t < 1 / 2.75f) return k * t * t;
  if (t < 2 / 2.75f) {
    // Moves t to the centre of the hop, where the value dips to 0.75; half a hop away, 7.5625 *
    // (0.5 / 2.75)^2 adds 0.25 and brings it back to 1.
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

// --- the table ---------------------------------------------------------------------------------

namespace {
struct CurveInfo {
  float (*at)(float t, float parameter);
  Curve mirror;
  float usualParameter;
};

template <float (*F)(float)>
float plain(float t, float) {
  return F(t);
}

// In the order of Curve.
constexpr CurveInfo kCurves[] = {
    {easing::rateIn, Curve::Out, 2},
    {easing::rateOut, Curve::In, 2},
    {easing::rateInOut, Curve::InOut, 2},
    {plain<easing::sineIn>, Curve::SineOut, 0},
    {plain<easing::sineOut>, Curve::SineIn, 0},
    {plain<easing::sineInOut>, Curve::SineInOut, 0},
    {easing::elasticIn, Curve::ElasticOut, 0.3f},
    {easing::elasticOut, Curve::ElasticIn, 0.3f},
    {easing::elasticInOut, Curve::ElasticInOut, 0.3f},
    {plain<easing::bounceIn>, Curve::BounceOut, 0},
    {plain<easing::bounceOut>, Curve::BounceIn, 0},
    {plain<easing::bounceInOut>, Curve::BounceInOut, 0},
};
// Catches a missing or extra row, but not rows in the wrong order; BounceInOut must stay the last
// enumerator.
static_assert(std::size(kCurves) == static_cast<size_t>(Curve::BounceInOut) + 1, "one row per curve");

const CurveInfo& info(Curve c) { return kCurves[static_cast<size_t>(c)]; }
}  // namespace

// --- Ease ----------------------------------------------------------------------------------------

Ref<Ease> Ease::create(const Ref<ActionInterval>& inner, Curve curve) {
  return create(inner, curve, info(curve).usualParameter);
}

Ref<Ease> Ease::create(const Ref<ActionInterval>& inner, Curve curve, float parameter) {
  return inner ? makeRef<Ease>(inner, curve, parameter) : nullptr;
}

Ease::Ease(const Ref<ActionInterval>& inner, Curve curve, float parameter)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner), curve_(curve), parameter_(parameter) {}

void Ease::start(Node* target) {
  ActionInterval::start(target);
  // Read again because the inner duration may have changed since construction; a length set on the
  // Ease itself is overwritten here.
  duration_ = inner_->getDuration();
  inner_->setOriginalTarget(originalTarget_);
  inner_->start(target);
}

void Ease::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void Ease::update(float t) {
  // Elastic curves pass on values below 0 or above 1, so the inner action must cope with them.
  if (target_) inner_->update(info(curve_).at(t, parameter_));
}

Ref<Action> Ease::clone() const {
  Ref<Action> c = inner_->clone();
  return create(static_cast<ActionInterval*>(c.get()), curve_, parameter_);
}

Ref<FiniteTimeAction> Ease::reverse() const {
  Ref<FiniteTimeAction> r = inner_->reverse();
  // Null both when the inner action has no reverse and when that reverse is not an interval
  // action.
  auto* back = dynamic_cast<ActionInterval*>(r.get());
  if (!back) return nullptr;
  return create(back, info(curve_).mirror, parameter_);
}

}  // namespace engine
