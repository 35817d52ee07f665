#include "engine/action/animation.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- Animation ---------------------------------------------------------------------------------

Ref<Animation> Animation::create() { return makeRef<Animation>(); }

Ref<Animation> Animation::create(const std::vector<Ref<SpriteFrame>>& frames, float delayPerUnit, unsigned loops) {
  Ref<Animation> a = makeRef<Animation>();
  for (auto& f : frames) a->addSpriteFrame(f);
  a->delay_ = delayPerUnit;
  a->loops_ = loops;
  return a;
}

Ref<Animation> Animation::clone() const {
  Ref<Animation> a = create(frames_, delay_, loops_);
  a->restore_ = restore_;
  return a;
}

void Animation::addSpriteFrame(const Ref<SpriteFrame>& frame) {
  if (frame) frames_.emplace_back(frame);
}

float Animation::getDuration() const {
  return static_cast<float>(frames_.size()) * delay_ * static_cast<float>(std::max(1u, loops_));
}

// --- Animate -----------------------------------------------------------------------------------

Animate::Animate(const Ref<Animation>& animation)
    : ActionInterval(animation ? animation->getDuration() : 0), animation_(animation) {}

Ref<Animate> Animate::create(const Ref<Animation>& animation) {
  return animation ? makeRef<Animate>(animation) : nullptr;
}

Ref<Action> Animate::clone() const {
  Ref<Animate> a = create(animation_->clone());
  if (!a) return nullptr;
  a->duration_ = duration_;
  return a;
}

Ref<FiniteTimeAction> Animate::reverse() const {
  std::vector<Ref<SpriteFrame>> frames(animation_->getFrames().rbegin(), animation_->getFrames().rend());
  Ref<Animation> rev = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
  rev->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  Ref<Animate> a = create(rev);
  a->duration_ = duration_;
  return a;
}

void Animate::start(Node* target) {
  ActionInterval::start(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  original_ = sprite_ && animation_->getRestoreOriginalFrame() ? sprite_->getSpriteFrame() : nullptr;
  shown_ = -1;
  update(0);
}

void Animate::stop() {
  // A sprite being destroyed stops its actions from the node's destructor, when its count is
  // zero and the sprite part is already gone: it must not be touched then.
  if (sprite_ && original_ && sprite_->refCount() > 0) sprite_->setSpriteFrame(original_);
  sprite_ = nullptr;
  original_ = nullptr;
  ActionInterval::stop();
}

void Animate::update(float t) {
  const auto& frames = animation_->getFrames();
  if (!sprite_ || frames.empty()) return;
  const int count = static_cast<int>(frames.size());
  const int units = count * static_cast<int>(std::max(1u, animation_->getLoops()));
  // A frame is due when its time has come to within a ten-thousandth of a frame: t is a float
  // and whole 1/60 s frames fall a hair short of each frame's start.
  const float position = t * static_cast<float>(units) + 1e-4f;
  const int unit = std::clamp(static_cast<int>(std::floor(position)), 0, units - 1);
  if (unit == shown_) return;
  shown_ = unit;
  sprite_->setSpriteFrame(frames[static_cast<size_t>(unit % count)]);
}

}  // namespace engine
