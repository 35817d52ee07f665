#pragma once

#include "engine/action/property_action.h"
#include "engine/base/geometry.h"

namespace engine {

// Moves the node's position to `to` in a straight line.
class MoveTo : public PropertyTo<MoveTo, Vec2> {
 public:
  using PropertyTo::PropertyTo;
  static Vec2 read(const Node& n);
  static Vec2 write(Node& n, Vec2 position);
};

// Moves the node by `delta`. It adds its own movement to whatever else moves the node in the
// same frames, so two moves by at once end at the sum of both.
class MoveBy : public PropertyBy<MoveBy, Vec2> {
 public:
  using PropertyBy::PropertyBy;
  static Vec2 read(const Node& n) { return MoveTo::read(n); }
  static Vec2 write(Node& n, Vec2 position) { return MoveTo::write(n, position); }
};

// Scales the node to (sx, sy).
class ScaleTo : public PropertyTo<ScaleTo, Vec2> {
 public:
  static Ref<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
  static Ref<ScaleTo> create(float duration, float sx, float sy) { return makeRef<ScaleTo>(duration, Vec2(sx, sy)); }
  using PropertyTo::PropertyTo;
  static Vec2 read(const Node& n);
  static Vec2 write(Node& n, Vec2 scale);
};

// Multiplies the node's scale by (sx, sy) over the duration. Several at once multiply: two
// scale-bys of x1.5 end at x2.25. The reverse divides by the same factors (none for a factor 0).
class ScaleBy : public ActionInterval {
 public:
  static Ref<ScaleBy> create(float duration, float factor) { return create(duration, factor, factor); }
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
class RotateTo : public PropertyTo<RotateTo, float> {
 public:
  using PropertyTo::PropertyTo;
  static float read(const Node& n);
  static float write(Node& n, float degrees);
  // At most half a circle either way.
  static float change(float from, float to);
};

// Turns the node by `degrees` (clockwise; negative turns anticlockwise), adding to other turns.
class RotateBy : public PropertyBy<RotateBy, float> {
 public:
  using PropertyBy::PropertyBy;
  static float read(const Node& n) { return RotateTo::read(n); }
  static float write(Node& n, float degrees) { return RotateTo::write(n, degrees); }
};

}  // namespace engine
