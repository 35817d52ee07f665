#include "engine/action/instant_actions.h"

#include "engine/scene/node.h"

namespace engine {

Ref<Show> Show::create() { return makeRef<Show>(); }
Ref<Action> Show::clone() const { return create(); }
Ref<FiniteTimeAction> Show::reverse() const { return Hide::create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Ref<Hide> Hide::create() { return makeRef<Hide>(); }
Ref<Action> Hide::clone() const { return create(); }
Ref<FiniteTimeAction> Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

Ref<ToggleVisibility> ToggleVisibility::create() { return makeRef<ToggleVisibility>(); }
Ref<Action> ToggleVisibility::clone() const { return create(); }
Ref<FiniteTimeAction> ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}

Ref<Place> Place::create(Vec2 position) { return makeRef<Place>(position); }
Ref<Action> Place::clone() const { return create(position_); }
void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

Ref<RemoveSelf> RemoveSelf::create(bool cleanup) { return makeRef<RemoveSelf>(cleanup); }
Ref<Action> RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
  if (!target_) return;
  // Removing with clean-up stops this action and whatever holds it: keep it alive until the call
  // returns (the engine keeps the removed node to the end of the frame).
  Ref<RemoveSelf> keep(this);
  target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
