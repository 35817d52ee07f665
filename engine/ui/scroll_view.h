#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/ui/widget.h"

namespace engine {

enum class ScrollDirection { None, Vertical, Horizontal, Both };
// How the scroll view places the children of its inner container when laid out. Absolute
// leaves them where they were put.
enum class LayoutType { Absolute, Horizontal, Vertical };

// A view of a larger inner container that a drag moves. The view is the scroll view's content
// size; children added to the scroll view go into the inner container, whose bottom-left corner
// is at getInnerContainerPosition() in the view. The anchor is the bottom-left corner.
//
// Input: one listener bound to the scroll view takes touches that begin inside the view. The
// children's own listeners are asked first (they are drawn above), so a button in the strip
// that does not swallow sees the touch too; once the finger has moved beyond kDragThreshold the
// strip follows it and every button pressed by that touch is cancelled (no click).
//
// Motion (drag release, bounce back, inertia, scrollTo*) runs on a per-frame schedule that
// exists only while something moves.
class ScrollView : public Widget {
 public:
  static constexpr float kDragThreshold = 10;  // points
  static constexpr float kBounceBackSeconds = 0.25f;

  static Ref<ScrollView> create();
  ScrollView();

  void setDirection(ScrollDirection direction) { direction_ = direction; }
  void setLayoutType(LayoutType type);
  // Places the inner container's children now, in the order they were added: side by side from
  // the left (horizontal) or stacked from the top (vertical), each with its LayoutParameter's
  // margins and gravity (a child that is no Widget has no margins). Also runs by itself before
  // drawing and before a touch when children or sizes changed.
  void doLayout();

  Node* getInnerContainer() const { return inner_.get(); }
  // At least the view's size on each axis (also when the view grows later).
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const { return inner_->getContentSize(); }
  // Puts the inner container's bottom-left corner there at once (no bounds check).
  void setInnerContainerPosition(Vec2 position);
  Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }

  // Bounce on: dragging past an end moves the strip by half the finger's motion, and on release
  // it springs back to the end in kBounceBackSeconds. Off: it stops at the ends.
  void setBounceEnabled(bool enabled) { bounce_ = enabled; }
  // On: a flick goes on gliding after the release and slows down.
  void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
  // This engine draws no clip; the flag is kept for callers that state it.
  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  // No bar is drawn; the settings are kept for callers that state them.
  void setScrollBarOpacity(uint8_t opacity) { scrollBarOpacity_ = opacity; }
  uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }
  // On by default.
  void setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }
  bool isSwallowTouches() const { return listener_->isSwallowTouches(); }

  // Moves the inner container to an end over `seconds`: at a constant speed, or slowing down
  // towards the end when `attenuated`. The time counts from the call: `seconds` later (to the
  // frame) it is there. A touch on the view stops it.
  void scrollToLeft(float seconds, bool attenuated);
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  // Any inner-container position, within the bounds.
  void scrollTo(Vec2 innerPosition, float seconds, bool attenuated);
  void stopAutoScroll();
  // True while the strip moves by itself (scrollTo*, bounce back, inertia).
  bool isAutoScrolling() const { return motion_ != Motion::None; }
  // True while a touch drags the strip.
  bool isDragging() const { return dragging_; }

  // The lowest and highest positions of the inner container on each axis.
  Vec2 minInnerPosition() const;
  Vec2 maxInnerPosition() const;

  // Children go into the inner container.
  void addChild(const Ref<Node>& child) override;
  void addChild(const Ref<Node>& child, int localZOrder) override;
  void addChild(const Ref<Node>& child, int localZOrder, int tag) override;
  void addChild(const Ref<Node>& child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  void onEnter() override;
  void visit(Renderer& renderer, const VisitState& parent) override;

 protected:
  void onContentSizeChanged() override;

 private:
  enum class Motion { None, Timed, Inertia };
  struct Sample {
    double time;
    Vec2 position;
  };

  template <class T>
  friend Ref<TouchListener> listenToTouches(T* owner);
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled(Touch* touch);
  void endDrag(bool allowInertia);
  void cancelPressesOf(Node* node, int touchId);
  Vec2 axisMask() const;
  Vec2 clampToBounds(Vec2 p) const;
  bool isOutOfBounds(Vec2 p) const;
  void startMotion(Motion motion);
  void step(float dt);
  void fitInnerContainer();
  void layoutIfNeeded() {
    if (layoutDirty_) doLayout();
  }

  Ref<Node> inner_;
  Size requestedInner_;
  Size fittedView_;  // the view size the inner container was last fitted to
  Ref<TouchListener> listener_;
  ScrollDirection direction_ = ScrollDirection::Horizontal;
  LayoutType layoutType_ = LayoutType::Absolute;
  bool layoutDirty_ = false;
  bool bounce_ = false;
  bool inertia_ = true;
  bool clipping_ = false;
  uint8_t scrollBarOpacity_ = 255;

  int touchId_ = -1;
  bool dragging_ = false;
  std::vector<Sample> samples_;

  Motion motion_ = Motion::None;
  uint64_t motionFrame_ = 0;  // the frame in which the motion was started
  Vec2 from_, to_;
  float duration_ = 0;
  double elapsed_ = 0;
  bool attenuated_ = false;
  Vec2 velocity_;
};

}  // namespace engine
