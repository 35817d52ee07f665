#pragma once

#include "engine/core/engine.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/node.h"

namespace engine {

// The phases a widget reports to its touch call-back.
enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Space kept around a child by a linear layout, in points.
struct Margin {
  float left = 0, top = 0, right = 0, bottom = 0;
  constexpr Margin() = default;
  constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  constexpr bool operator==(const Margin&) const = default;
};

// Where a linear layout puts a child across its direction of travel. `None` is the top of a
// horizontal layout and the left of a vertical one.
enum class LinearGravity { None, Left, Top, Right, Bottom, CenterVertical, CenterHorizontal };

// How a linear layout places one child.
struct LayoutParameter {
  Margin margin;
  LinearGravity gravity = LinearGravity::None;
  constexpr bool operator==(const LayoutParameter&) const = default;
};

// A node that can be laid out by a container and that takes input only while it and every
// node above it are shown.
class Widget : public Node {
 public:
  void setLayoutParameter(const LayoutParameter& parameter) {
    layoutParameter_ = parameter;
    markFrameDirty();
  }
  const LayoutParameter& getLayoutParameter() const { return layoutParameter_; }

  // True when `node` and all its ancestors are visible: a hidden parent hides its widgets from
  // touches as well as from the eye.
  static bool isShownInTree(const Node* node);

 private:
  LayoutParameter layoutParameter_;
};

// A swallowing one-touch listener that hands every phase to the owner's onTouchBegan,
// onTouchMoved, onTouchEnded and onTouchCancelled, bound to the owner with scene-graph priority.
// The owner's destructor unregisters it, so the closures' raw `this` never outlives the owner.
// Owners with private handlers befriend this function.
template <class T>
Ref<TouchListener> listenToTouches(T* owner) {
  Ref<TouchListener> l = TouchListener::create();
  l->setSwallowTouches(true);
  l->onTouchBegan = [owner](Touch* t) { return owner->onTouchBegan(t); };
  l->onTouchMoved = [owner](Touch* t) { owner->onTouchMoved(t); };
  l->onTouchEnded = [owner](Touch* t) { owner->onTouchEnded(t); };
  l->onTouchCancelled = [owner](Touch* t) { owner->onTouchCancelled(t); };
  if (Engine* e = Engine::instance()) e->getEventDispatcher().addEventListenerWithSceneGraphPriority(l, owner);
  return l;
}

}  // namespace engine
