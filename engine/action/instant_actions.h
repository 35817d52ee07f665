#pragma once

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace engine {

// Shows the node; its reverse hides it.
class Show : public ActionInstant {
 public:
  static Ref<Show> create();
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void update(float t) override;
};

// Hides the node; its reverse shows it.
class Hide : public ActionInstant {
 public:
  static Ref<Hide> create();
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void update(float t) override;
};

// Flips the node's visibility; it is its own reverse.
class ToggleVisibility : public ActionInstant {
 public:
  static Ref<ToggleVisibility> create();
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void update(float t) override;
};

// Puts the node at a position at once.
class Place : public ActionInstant {
 public:
  static Ref<Place> create(Vec2 position);
  Ref<Action> clone() const override;
  void update(float t) override;

  explicit Place(Vec2 position) : position_(position) {}

 private:
  Vec2 position_;
};

// Takes the node out of its parent. With clean-up (the default) its actions and schedules end
// for good, this one and the sequence holding it included; without, they pause until the node
// is added again.
class RemoveSelf : public ActionInstant {
 public:
  static Ref<RemoveSelf> create(bool cleanup = true);
  Ref<Action> clone() const override;
  void update(float t) override;

  explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

 private:
  bool cleanup_;
};

}  // namespace engine
