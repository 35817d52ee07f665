#pragma once

#include "engine/action/action.h"

namespace engine {

// Easing curves: each maps the fraction of time 0..1 to a fraction of the change, 0 at 0 and 1
// at 1. Elastic and bounce curves leave 0..1 on the way (an elastic move overshoots its target).
namespace easing {
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// `period` is the length of one swing, as a fraction of the duration (0.3 is the usual).
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
}  // namespace easing

// The curves an Ease runs on; each has a mirror (in <-> out) that its reverse takes.
enum class Curve {
  // t^rate at the start (In), at the end (Out), or both; the parameter is the rate.
  In,
  Out,
  InOut,
  SineIn,
  SineOut,
  SineInOut,
  // The parameter is the period of a swing (0.3 unless given). ElasticOut springs past the end
  // and settles on it: the return of a dragged piece.
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  // BounceInOut bounces off the start and lands bouncing on the end: produce dropping into place.
  BounceIn,
  BounceOut,
  BounceInOut,
};

// Runs an interval action on a curve: same duration, the inner action's time bent by the curve.
class Ease : public ActionInterval {
 public:
  // With the curve's usual parameter (rate 2, period 0.3). Null without an inner action.
  static Ref<Ease> create(const Ref<ActionInterval>& inner, Curve curve);
  static Ref<Ease> create(const Ref<ActionInterval>& inner, Curve curve, float parameter);
  Ease(const Ref<ActionInterval>& inner, Curve curve, float parameter);

  void start(Node* target) override;
  void stop() override;
  void update(float t) override;
  Ref<Action> clone() const override;
  // The inner action's reverse on the mirrored curve; null if the inner action has none.
  Ref<FiniteTimeAction> reverse() const override;
  Curve getCurve() const { return curve_; }

 private:
  Ref<ActionInterval> inner_;
  Curve curve_;
  float parameter_;
};

}  // namespace engine
