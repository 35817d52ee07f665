#include "engine/action/colour_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {
namespace {
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// A blend of two bytes; an elastic or bounce ease may overshoot, so the result is clamped.
uint8_t blend(uint8_t from, uint8_t to, float t) {
  return toByte(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t);
}
}  // namespace

// --- fades -------------------------------------------------------------------------------------

Ref<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
  return makeRef<FadeTo>(duration, opacity);
}
Ref<Action> FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::start(Node* target) {
  ActionInterval::start(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(blend(from_, to_, t));
}

Ref<FadeIn> FadeIn::create(float duration) { return makeRef<FadeIn>(duration); }
Ref<Action> FadeIn::clone() const { return create(duration_); }
Ref<FiniteTimeAction> FadeIn::reverse() const { return FadeOut::create(duration_); }

Ref<FadeOut> FadeOut::create(float duration) { return makeRef<FadeOut>(duration); }
Ref<Action> FadeOut::clone() const { return create(duration_); }
Ref<FiniteTimeAction> FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- tints -------------------------------------------------------------------------------------

Ref<TintTo> TintTo::create(float duration, Color3B color) {
  return makeRef<TintTo>(duration, color);
}
Ref<Action> TintTo::clone() const { return create(duration_, to_); }

void TintTo::start(Node* target) {
  ActionInterval::start(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor({blend(from_.r, to_.r, t), blend(from_.g, to_.g, t), blend(from_.b, to_.b, t)});
}

Ref<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  return makeRef<TintBy>(duration, dr, dg, db);
}
Ref<Action> TintBy::clone() const { return create(duration_, delta_[0], delta_[1], delta_[2]); }
Ref<FiniteTimeAction> TintBy::reverse() const {
  return create(duration_, static_cast<int16_t>(-delta_[0]), static_cast<int16_t>(-delta_[1]),
                static_cast<int16_t>(-delta_[2]));
}

void TintBy::start(Node* target) {
  ActionInterval::start(target);
  lastSet_ = target->getColor();
  base_[0] = lastSet_.r;
  base_[1] = lastSet_.g;
  base_[2] = lastSet_.b;
}

void TintBy::update(float t) {
  if (!target_) return;
  const Color3B now = target_->getColor();
  const uint8_t nowC[3] = {now.r, now.g, now.b};
  const uint8_t lastC[3] = {lastSet_.r, lastSet_.g, lastSet_.b};
  uint8_t out[3];
  for (int i = 0; i < 3; ++i) {
    base_[i] += static_cast<float>(nowC[i]) - static_cast<float>(lastC[i]);
    out[i] = toByte(base_[i] + static_cast<float>(delta_[i]) * t);
  }
  lastSet_ = {out[0], out[1], out[2]};
  target_->setColor(lastSet_);
}

// --- Blink -------------------------------------------------------------------------------------

Ref<Blink> Blink::create(float duration, unsigned times) { return makeRef<Blink>(duration, times); }
Ref<Action> Blink::clone() const { return create(duration_, times_); }
Ref<FiniteTimeAction> Blink::reverse() const { return create(duration_, times_); }

void Blink::start(Node* target) {
  ActionInterval::start(target);
  wasVisible_ = target->isVisible();
}

void Blink::stop() {
  // A node that is being destroyed stops its actions from its destructor; its count is zero
  // then, and it must not be touched.
  if (target_ && target_->refCount() > 0) target_->setVisible(wasVisible_);
  ActionInterval::stop();
}

void Blink::update(float t) {
  if (!target_ || times_ == 0) return;
  if (t >= 1) {
    target_->setVisible(wasVisible_);
    return;
  }
  // Half-blinks counted from the start: even ones hidden, odd ones shown. A half-blink is due
  // to within a ten-thousandth of its length, as whole 1/60 s frames fall a hair short.
  const float half = t * 2 * static_cast<float>(times_) + 1e-4f;
  target_->setVisible(static_cast<long>(std::floor(half)) % 2 == 1);
}

}  // namespace engine
