#include "engine/action/colour_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {
namespace {
// An elastic or bounce ease may overshoot, so a channel is clamped.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Color3B Channels::toColor() const { return {toByte(r), toByte(g), toByte(b)}; }

// --- fades -------------------------------------------------------------------------------------

float FadeTo::read(const Node& n) { return n.getOpacity(); }
float FadeTo::write(Node& n, float opacity) {
  n.setOpacity(toByte(opacity));
  return n.getOpacity();
}

Ref<Action> FadeIn::clone() const { return create(duration_); }
Ref<FiniteTimeAction> FadeIn::reverse() const { return FadeOut::create(duration_); }
Ref<Action> FadeOut::clone() const { return create(duration_); }
Ref<FiniteTimeAction> FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- tints -------------------------------------------------------------------------------------

Channels TintTo::read(const Node& n) { return n.getColor(); }
Channels TintTo::write(Node& n, Channels c) {
  n.setColor(c.toColor());
  return n.getColor();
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
