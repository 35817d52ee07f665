/*
 * Scrolls by moving one inner node, which holds the children, under a view that stays put. A touch
 * drags that node directly; once released, the drag ends in a spring-back, a glide or nothing, and
 * both of those run as a step scheduled per frame, as do timed scrolls asked for by the program.
 * One motion runs at a time, recorded in motion_, and a new touch stops it. Changes to children or
 * sizes only mark the layout dirty; it is brought up to date on entering, before drawing and when
 * a touch begins.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/button.h"

namespace engine {
namespace {

// startMotion() and stopAutoScroll() must use the same key, or a stopped motion would go on being
// stepped.
const std::string kMotionKey = "ScrollView.motion";
// Inertia: the glide loses speed with this time constant, much faster past an end, and stops
// below kMinSpeed. The release speed is measured over the last kVelocityWindow of the drag.
constexpr double kInertiaTimeConstant = 0.35;
constexpr double kOverscrollTimeConstant = 0.05;
constexpr float kMinSpeed = 20;  // points per second
constexpr double kVelocityWindow = 0.1;
// Absorbs the rounding in summed frame times, so a timed motion ends on the frame that completes
// it and not one later.
constexpr double kEpsilon = 1e-6;

// Without an engine the time stays 0, so the samples of a drag span no time and endDrag() starts
// no glide.
double now() {
  Engine* e = Engine::instance();
  return e ? e->getTime() : 0;
}

uint64_t frameNumber() {
  Engine* e = Engine::instance();
  return e ? e->getFrameCount() : 0;
}

}  // namespace

Ref<ScrollView> ScrollView::create() { return makeRef<ScrollView>(); }

ScrollView::ScrollView() {
  setAnchorPoint({0, 0});
  // Opacity has to pass through two levels to reach the children, so this node and inner_ both
  // cascade it.
  setCascadeOpacityEnabled(true);
  inner_ = Node::create();
  inner_->setAnchorPoint({0, 0});
  inner_->setCascadeOpacityEnabled(true);
  Node::addChild(inner_, 0);  // the scroll view's own addChild feeds the inner container

  listener_ = listenToTouches(this);
}

// --- children and layout -------------------------------------------------------------------------

void ScrollView::addChild(const Ref<Node>& child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ScrollView::addChild(const Ref<Node>& child, int localZOrder) {
  inner_->addChild(child, localZOrder);
  layoutDirty_ = true;
}

void ScrollView::addChild(const Ref<Node>& child, int localZOrder, int tag) {
  inner_->addChild(child, localZOrder, tag);
  layoutDirty_ = true;
}

void ScrollView::addChild(const Ref<Node>& child, int localZOrder, const std::string& name) {
  inner_->addChild(child, localZOrder, name);
  layoutDirty_ = true;
}

// The inner container itself is refused, because the other methods use inner_ without checking it.
// A node that is not in the container is left to the base class.
void ScrollView::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  if (child->getParent() == inner_.get()) {
    inner_->removeChild(child, cleanup);
    layoutDirty_ = true;
  } else if (child != inner_.get()) {
    Node::removeChild(child, cleanup);
  }
}

// Empties the inner container only; the container stays attached.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  inner_->removeAllChildrenWithCleanup(cleanup);
  layoutDirty_ = true;
}

void ScrollView::setLayoutType(LayoutType type) {
  layoutType_ = type;
  layoutDirty_ = true;
}

// Places the children one after another along the strip, margins included. In a vertical strip 300
// high, a child 50 high with margins 10 above and 5 below gets its bottom edge at 300 - 10 - 50 =
// 240, and the next child starts from 235. With a middle anchor its position is then 240 + 25 =
// 265.
void ScrollView::doLayout() {
  layoutDirty_ = false;
  if (layoutType_ == LayoutType::Absolute) return;
  // Children in the order they were added (the children list keeps that order within one
  // z-order until the first draw sorts it, and the sort is stable).
  std::vector<Node*> kids;
  for (auto& c : inner_->getChildren()) kids.push_back(c.get());
  std::stable_sort(kids.begin(), kids.end(),
                   [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
  const Size area = inner_->getContentSize();
  // Y grows upwards, so a vertical strip is filled from its full height down, a horizontal one
  // from 0 to the right.
  float cursor = layoutType_ == LayoutType::Horizontal ? 0 : area.height;
  for (Node* c : kids) {
    // A child that is not a Widget keeps the default margins and gravity.
    LayoutParameter lp;
    if (auto* w = dynamic_cast<Widget*>(c)) lp = w->getLayoutParameter();
    const Margin& m = lp.margin;
    // A mirrored child has a negative scale but still takes up room, hence the absolute value.
    const float cw = c->getContentSize().width * std::fabs(c->getScaleX());
    const float ch = c->getContentSize().height * std::fabs(c->getScaleY());
    // Positions place the anchor; layout works with the bottom-left corner.
    const Vec2 a = c->isAnchorHonoured() ? Vec2(c->getAnchorPoint().x * cw, c->getAnchorPoint().y * ch) : Vec2(0, 0);
    float x = 0, y = 0;
    if (layoutType_ == LayoutType::Horizontal) {
      x = cursor + m.left;
      switch (lp.gravity) {
        // Centres in what the margins leave: area 200, bottom margin 20, top 0 and child 80 give
        // 20 + 100 / 2 = 70.
        case LinearGravity::CenterVertical: y = m.bottom + (area.height - m.bottom - m.top - ch) / 2; break;
        case LinearGravity::Bottom: y = m.bottom; break;
        // A gravity meant for the other axis also ends up here, at the top.
        default: y = area.height - m.top - ch; break;
      }
      cursor = x + cw + m.right;
    } else {
      y = cursor - m.top - ch;
      switch (lp.gravity) {
        case LinearGravity::CenterHorizontal: x = m.left + (area.width - m.left - m.right - cw) / 2; break;
        case LinearGravity::Right: x = area.width - m.right - cw; break;
        default: x = m.left; break;
      }
      cursor = y - m.bottom;
    }
    c->setPosition(x + a.x, y + a.y);
  }
}

// The request is kept apart from the fitted size, so it survives a larger view: 500 asked for in a
// view of 300 gives 500, a view of 600 stretches the container to 600, and back at 300 it is 500
// again.
void ScrollView::setInnerContainerSize(Size size) {
  requestedInner_ = size;
  fitInnerContainer();
}

void ScrollView::fitInnerContainer() {
  const Size view = getContentSize();
  const Size s(std::max(requestedInner_.width, view.width), std::max(requestedInner_.height, view.height));
  const Size old = inner_->getContentSize();
  // A vertical strip reads from the top: a change of either size keeps the gap between the top
  // of the strip and the top of the view.
  if (direction_ == ScrollDirection::Vertical || direction_ == ScrollDirection::Both) {
    const Vec2 p = inner_->getPosition();
    // Measured against the view size of the last fit, since the current one may already have
    // changed. With view 300 and the container growing from 300 to 500 at y = 0, the gap is 0 and
    // the new y is 300 - 0 - 500 = -200, which still shows the top.
    const float topGap = fittedView_.height - (p.y + old.height);
    inner_->setPosition(p.x, view.height - topGap - s.height);
  }
  fittedView_ = view;
  inner_->setContentSize(s);
  layoutDirty_ = true;
}

// Not clamped to the bounds, and a timed motion in progress overwrites it at its next step.
void ScrollView::setInnerContainerPosition(Vec2 position) { inner_->setPosition(position); }

void ScrollView::onContentSizeChanged() { fitInnerContainer(); }

void ScrollView::onEnter() {
  layoutIfNeeded();
  Widget::onEnter();
}

// The layout comes first so that children added or resized since the last frame are drawn in their
// new places.
void ScrollView::visit(Renderer& renderer, const VisitState& parent) {
  layoutIfNeeded();
  Widget::visit(renderer, parent);
}

// --- bounds
// ----------------------------------------------------------------------------------------

Vec2 ScrollView::axisMask() const {
  // 1 for an axis that a drag may move, 0 for one it must leave alone.
  switch (direction_) {
    case ScrollDirection::Horizontal: return {1, 0};
    case ScrollDirection::Vertical: return {0, 1};
    case ScrollDirection::Both: return {1, 1};
    case ScrollDirection::None: break;
  }
  return {0, 0};
}

// The lowest position shows the top and right ends: view 300 and container 500 give y from -200
// (top) to 0 (bottom). The cap at 0 keeps the minimum from exceeding the maximum, which std::clamp
// requires.
Vec2 ScrollView::minInnerPosition() const {
  const Size view = getContentSize(), in = inner_->getContentSize();
  return {std::min(0.0f, view.width - in.width), std::min(0.0f, view.height - in.height)};
}

Vec2 ScrollView::maxInnerPosition() const { return {0, 0}; }

// An axis that does not scroll passes through unchanged, so an offset there never counts as out of
// bounds.
Vec2 ScrollView::clampToBounds(Vec2 p) const {
  const Vec2 lo = minInnerPosition(), hi = maxInnerPosition(), mask = axisMask();
  if (mask.x > 0) p.x = std::clamp(p.x, lo.x, hi.x);
  if (mask.y > 0) p.y = std::clamp(p.y, lo.y, hi.y);
  return p;
}

bool ScrollView::isOutOfBounds(Vec2 p) const { return !(clampToBounds(p) == p); }

// --- touches
// ---------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch) {
  // One finger drives the strip; a second one is refused until the first is lifted or cancelled.
  if (touchId_ >= 0 || !isShownInTree(this)) return false;
  const Size view = getContentSize();
  if (view.width <= 0 || view.height <= 0) return false;
  if (!getWorldBoundingBox().containsPoint(touch->getLocation())) return false;
  layoutIfNeeded();
  // A finger on the strip catches it: a glide or a spring-back stops where it is.
  stopAutoScroll();
  touchId_ = touch->getId();
  dragging_ = false;
  samples_.clear();
  return true;
}

// Walks a copy that holds references, because cancelTouch() runs the button's touch call-back,
// which may add or remove children. Only presses by this finger are ended.
void ScrollView::cancelPressesOf(Node* node, int touchId) {
  for (auto& c : std::vector<Ref<Node>>(node->getChildren())) {
    if (auto* b = dynamic_cast<Button*>(c.get()); b && b->isPressedBy(touchId)) b->cancelTouch();
    cancelPressesOf(c.get(), touchId);
  }
}

void ScrollView::onTouchMoved(Touch* touch) {
  if (touch->getId() != touchId_) return;
  const Vec2 mask = axisMask();
  if (!dragging_) {
    const Vec2 total = touch->getLocation() - touch->getStartLocation();
    // Only movement along the scrolling axis counts: on a vertical strip a move of (30, 2)
    // measures 2, so a sideways wobble does not turn a tap into a drag.
    const Vec2 along(total.x * mask.x, total.y * mask.y);
    if (along.length() <= kDragThreshold) return;
    dragging_ = true;
    // From here on the touch is a drag of the strip, not a tap on what lies in it.
    cancelPressesOf(inner_.get(), touchId_);
  }
  // Just the latest movement is applied, so the strip does not jump by the distance spent reaching
  // the threshold.
  const Vec2 d = touch->getDelta();
  Vec2 p = inner_->getPosition();
  const Vec2 lo = minInnerPosition(), hi = maxInnerPosition();
  // With bounce and an upper end of 0, moving 30 from -10 gives 20, of which the part past the end
  // is halved: 10. Moving back towards the bounds runs at full speed.
  auto moveAxis = [this](float pos, float delta, float low, float high) {
    float next = pos + delta;
    if (!bounce_) return std::clamp(next, low, high);
    // Past an end the strip moves at half the finger's speed.
    if (delta > 0 && next > high) return pos >= high ? pos + delta / 2 : high + (next - high) / 2;
    if (delta < 0 && next < low) return pos <= low ? pos + delta / 2 : low + (next - low) / 2;
    return next;
  };
  if (mask.x > 0) p.x = moveAxis(p.x, d.x, lo.x, hi.x);
  if (mask.y > 0) p.y = moveAxis(p.y, d.y, lo.y, hi.y);
  inner_->setPosition(p);
  const double t = now();
  // The strip's own positions are sampled, not the finger's, so the release speed includes the
  // slowing at an end.
  samples_.push_back({t, p});
  while (samples_.size() > 2 && samples_.front().time < t - kVelocityWindow) samples_.erase(samples_.begin());
}

void ScrollView::onTouchEnded(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  endDrag(true);
}

// A cancelled drag still returns from past an end but never glides.
void ScrollView::onTouchCancelled(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  endDrag(false);
}

void ScrollView::endDrag(bool allowInertia) {
  const bool wasDragging = dragging_;
  dragging_ = false;
  if (!wasDragging) return;
  const Vec2 p = inner_->getPosition();
  // Coming back inside takes precedence over a glide, whatever the release speed.
  if (isOutOfBounds(p)) {
    if (bounce_)
      scrollTo(clampToBounds(p), kBounceBackSeconds, true);
    else
      inner_->setPosition(clampToBounds(p));
    return;
  }
  if (!allowInertia || !inertia_) return;
  // The speed of the last stretch of the drag; a finger that rested before lifting has none.
  const double t = now();
  const Sample* first = nullptr;
  for (const Sample& s : samples_) {
    if (s.time >= t - kVelocityWindow) {
      first = &s;
      break;
    }
  }
  if (!first) return;
  const Sample& last = samples_.back();
  const double span = last.time - first->time;
  // A single sample, or samples taken at almost the same time, give no usable speed and would
  // divide by about zero.
  if (span < 1e-3) return;
  // 30 points in 0.05 s make 600 points per second, which glides roughly 200 points before it
  // stops.
  const Vec2 v = (last.position - first->position) * static_cast<float>(1.0 / span);
  if (v.length() < kMinSpeed) return;
  velocity_ = v;
  startMotion(Motion::Inertia);
}

// --- motion
// ----------------------------------------------------------------------------------------

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
  scrollTo({maxInnerPosition().x, inner_->getPositionY()}, seconds, attenuated);
}

// The top is the minimum y, because the container has to move down to show its upper end.
void ScrollView::scrollToTop(float seconds, bool attenuated) {
  scrollTo({inner_->getPositionX(), minInnerPosition().y}, seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  scrollTo({inner_->getPositionX(), maxInnerPosition().y}, seconds, attenuated);
}

// Replaces any motion in progress. Both axes are clamped here whatever the direction, so code can
// scroll along an axis that a finger cannot.
void ScrollView::scrollTo(Vec2 innerPosition, float seconds, bool attenuated) {
  stopAutoScroll();
  const Vec2 lo = minInnerPosition(), hi = maxInnerPosition();
  const Vec2 target(std::clamp(innerPosition.x, lo.x, hi.x), std::clamp(innerPosition.y, lo.y, hi.y));
  if (seconds <= 0) {
    inner_->setPosition(target);
    return;
  }
  from_ = inner_->getPosition();
  to_ = target;
  duration_ = seconds;
  elapsed_ = 0;
  attenuated_ = attenuated;
  startMotion(Motion::Timed);
}

void ScrollView::startMotion(Motion motion) {
  motion_ = motion;
  // Remembered so that step() can skip a call made in this same frame.
  motionFrame_ = frameNumber();
  schedule([this](float dt) { step(dt); }, 0, kMotionKey);
}

void ScrollView::stopAutoScroll() {
  if (motion_ == Motion::None) return;
  motion_ = Motion::None;
  unschedule(kMotionKey);
}

void ScrollView::step(float dt) {
  // A motion started during this frame's action step starts counting with the next frame, so
  // that it lasts its time from the call, to the frame.
  if (frameNumber() == motionFrame_) return;
  if (motion_ == Motion::Timed) {
    elapsed_ += dt;
    const bool done = elapsed_ + kEpsilon >= duration_;
    const float t = done ? 1.0f : static_cast<float>(elapsed_ / duration_);
    // Attenuated motion starts fast and eases out: halfway through the time, 1 - 0.5³ = 0.875 of
    // the way is done.
    const float f = attenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
    // The last step sets the exact target, as interpolation could round to a point slightly out of
    // bounds.
    inner_->setPosition(done ? to_ : from_ + (to_ - from_) * f);
    if (done) stopAutoScroll();
    return;
  }
  if (motion_ == Motion::Inertia) {
    Vec2 p = inner_->getPosition() + velocity_ * dt;
    const bool out = isOutOfBounds(p);
    if (out && !bounce_) {
      inner_->setPosition(clampToBounds(p));
      stopAutoScroll();
      return;
    }
    inner_->setPosition(p);
    const double tau = out ? kOverscrollTimeConstant : kInertiaTimeConstant;
    // The exponential makes the slowing independent of the frame rate. For a frame of 1/60 s the
    // speed keeps about 95 % inside the bounds and about 72 % past an end.
    velocity_ = velocity_ * static_cast<float>(std::exp(-dt / tau));
    if (velocity_.length() >= kMinSpeed) return;
    stopAutoScroll();
    // The glide ran out past an end, so a timed scroll brings the strip back; it is started after
    // the stop because both use motion_.
    if (out) scrollTo(clampToBounds(p), kBounceBackSeconds, true);
  }
}

}  // namespace engine
