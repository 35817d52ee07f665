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

// Runs an interval action on a curve: same duration, the inner action's time bent by ease().
class ActionEase : public ActionInterval {
 public:
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  explicit ActionEase(ActionInterval* inner);
  virtual float ease(float t) const = 0;
  // A copy of the inner action, and its reverse as an interval action (null if it has none).
  Ref<ActionInterval> innerClone() const;
  Ref<ActionInterval> innerReverse() const;

  Ref<ActionInterval> inner_;
};

// Curves with a rate: t^rate at the start (in), at the end (out), or both.
class EaseIn : public ActionEase {
 public:
  static Ref<EaseIn> create(ActionInterval* inner, float rate);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

 protected:
  float ease(float t) const override { return easing::rateIn(t, rate_); }
  float rate_;
};

class EaseOut : public ActionEase {
 public:
  static Ref<EaseOut> create(ActionInterval* inner, float rate);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

 protected:
  float ease(float t) const override { return easing::rateOut(t, rate_); }
  float rate_;
};

class EaseInOut : public ActionEase {
 public:
  static Ref<EaseInOut> create(ActionInterval* inner, float rate);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  EaseInOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}

 protected:
  float ease(float t) const override { return easing::rateInOut(t, rate_); }
  float rate_;
};

class EaseSineIn : public ActionEase {
 public:
  static Ref<EaseSineIn> create(ActionInterval* inner);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit EaseSineIn(ActionInterval* inner) : ActionEase(inner) {}

 protected:
  float ease(float t) const override { return easing::sineIn(t); }
};

class EaseSineOut : public ActionEase {
 public:
  static Ref<EaseSineOut> create(ActionInterval* inner);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit EaseSineOut(ActionInterval* inner) : ActionEase(inner) {}

 protected:
  float ease(float t) const override { return easing::sineOut(t); }
};

class EaseSineInOut : public ActionEase {
 public:
  static Ref<EaseSineInOut> create(ActionInterval* inner);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit EaseSineInOut(ActionInterval* inner) : ActionEase(inner) {}

 protected:
  float ease(float t) const override { return easing::sineInOut(t); }
};

class EaseElasticIn : public ActionEase {
 public:
  static Ref<EaseElasticIn> create(ActionInterval* inner, float period = 0.3f);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  EaseElasticIn(ActionInterval* inner, float period) : ActionEase(inner), period_(period) {}

 protected:
  float ease(float t) const override { return easing::elasticIn(t, period_); }
  float period_;
};

// Springs past the end and settles on it: the return of a dragged piece.
class EaseElasticOut : public ActionEase {
 public:
  static Ref<EaseElasticOut> create(ActionInterval* inner, float period = 0.3f);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  EaseElasticOut(ActionInterval* inner, float period) : ActionEase(inner), period_(period) {}

 protected:
  float ease(float t) const override { return easing::elasticOut(t, period_); }
  float period_;
};

class EaseElasticInOut : public ActionEase {
 public:
  static Ref<EaseElasticInOut> create(ActionInterval* inner, float period = 0.3f);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  EaseElasticInOut(ActionInterval* inner, float period) : ActionEase(inner), period_(period) {}

 protected:
  float ease(float t) const override { return easing::elasticInOut(t, period_); }
  float period_;
};

class EaseBounceIn : public ActionEase {
 public:
  static Ref<EaseBounceIn> create(ActionInterval* inner);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit EaseBounceIn(ActionInterval* inner) : ActionEase(inner) {}

 protected:
  float ease(float t) const override { return easing::bounceIn(t); }
};

class EaseBounceOut : public ActionEase {
 public:
  static Ref<EaseBounceOut> create(ActionInterval* inner);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit EaseBounceOut(ActionInterval* inner) : ActionEase(inner) {}

 protected:
  float ease(float t) const override { return easing::bounceOut(t); }
};

// Bounces off the start and lands bouncing on the end: produce dropping into place.
class EaseBounceInOut : public ActionEase {
 public:
  static Ref<EaseBounceInOut> create(ActionInterval* inner);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  explicit EaseBounceInOut(ActionInterval* inner) : ActionEase(inner) {}

 protected:
  float ease(float t) const override { return easing::bounceInOut(t); }
};

}  // namespace engine
