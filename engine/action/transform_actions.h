#pragma once

#include "engine/action/action.h"
#include "engine/base/geometry.h"

namespace engine {

// Moves the node's position to `to` in a straight line.
class MoveTo : public ActionInterval {
 public:
  static Ref<MoveTo> create(float duration, Vec2 to);
  Ref<Action> clone() const override;
  void start(Node* target) override;
  void update(float t) override;

  MoveTo(float duration, Vec2 to) : ActionInterval(duration), to_(to) {}

 private:
  Vec2 to_;
  Vec2 from_;
};

// Moves the node by `delta`. It adds its own movement to whatever else moves the node in the
// same frames, so two moves by at once end at the sum of both.
class MoveBy : public ActionInterval {
 public:
  static Ref<MoveBy> create(float duration, Vec2 delta);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void update(float t) override;

  MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}

 private:
  Vec2 delta_;
  Vec2 base_;     // where the node would be without this action
  Vec2 lastSet_;  // what this action set last; a difference is someone else's movement
};

// Scales the node to (sx, sy).
class ScaleTo : public ActionInterval {
 public:
  static Ref<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
  static Ref<ScaleTo> create(float duration, float sx, float sy);
  Ref<Action> clone() const override;
  void start(Node* target) override;
  void update(float t) override;

  ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), toX_(sx), toY_(sy) {}

 private:
  float toX_, toY_;
  float fromX_ = 1, fromY_ = 1;
};

// Multiplies the node's scale by (sx, sy) over the duration. Several at once multiply: two
// scale-bys of x1.5 end at x2.25. The reverse divides by the same factors (none for a factor 0).
class ScaleBy : public ActionInterval {
 public:
  static Ref<ScaleBy> create(float duration, float factor) {
    return create(duration, factor, factor);
  }
  static Ref<ScaleBy> create(float duration, float sx, float sy);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void update(float t) override;

  ScaleBy(float duration, float sx, float sy) : ActionInterval(duration), byX_(sx), byY_(sy) {}

 private:
  float byX_, byY_;
  float baseX_ = 1, baseY_ = 1;  // the scale without this action
  float lastX_ = 1, lastY_ = 1;  // what this action set last
  float lastFactorX_ = 1, lastFactorY_ = 1;
};

// Turns the node to `degrees` (clockwise) the short way round, and ends exactly on it.
class RotateTo : public ActionInterval {
 public:
  static Ref<RotateTo> create(float duration, float degrees);
  Ref<Action> clone() const override;
  void start(Node* target) override;
  void update(float t) override;

  RotateTo(float duration, float degrees) : ActionInterval(duration), to_(degrees) {}

 private:
  float to_;
  float from_ = 0, diff_ = 0;
};

// Turns the node by `degrees` (clockwise; negative turns anticlockwise), adding to other turns.
class RotateBy : public ActionInterval {
 public:
  static Ref<RotateBy> create(float duration, float degrees);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void update(float t) override;

  RotateBy(float duration, float degrees) : ActionInterval(duration), by_(degrees) {}

 private:
  float by_;
  float base_ = 0, lastSet_ = 0;
};

}  // namespace engine
