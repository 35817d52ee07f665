#pragma once

#include <vector>

#include "engine/action/action.h"
#include "engine/scene/sprite.h"

namespace engine {

// A flip-book: sprite frames shown one after another, `delayPerUnit` seconds each, `loops`
// times over (at least once).
class Animation : public RefCounted {
 public:
  static Ref<Animation> create();
  static Ref<Animation> create(const std::vector<Ref<SpriteFrame>>& frames, float delayPerUnit, unsigned loops = 1);
  Ref<Animation> clone() const;

  // A null frame is left out.
  void addSpriteFrame(const Ref<SpriteFrame>& frame);
  const std::vector<Ref<SpriteFrame>>& getFrames() const { return frames_; }
  float getDelayPerUnit() const { return delay_; }
  unsigned getLoops() const { return loops_; }
  // Off by default: the sprite keeps the last frame when the animation is over.
  void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
  bool getRestoreOriginalFrame() const { return restore_; }
  // Frames x delay x loops.
  float getDuration() const;

 private:
  std::vector<Ref<SpriteFrame>> frames_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restore_ = false;
};

// Plays an animation on the sprite that runs it: frame k shows from k x delay until the next
// frame's time, the first at once, and the last stays when it ends. On a node that is not a
// sprite, or with no frames, it changes nothing for its duration.
class Animate : public ActionInterval {
 public:
  // The animation's length is taken now; frames added later are shown in the same time.
  static Ref<Animate> create(const Ref<Animation>& animation);
  Ref<Action> clone() const override;
  // The frames in the opposite order.
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;

  explicit Animate(const Ref<Animation>& animation);

 private:
  Ref<Animation> animation_;
  Sprite* sprite_ = nullptr;
  Ref<SpriteFrame> original_;
  int shown_ = -1;
};

}  // namespace engine
