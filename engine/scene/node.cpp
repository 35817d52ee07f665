/*
 * Keeps a tree of nodes, turns their placement into transforms, and steps and draws them. A node
 * joins through insertChild and leaves through detachChild, which pass the enter and exit calls
 * down the branch. A running node with actions, schedules or update() registers with the engine
 * and is then advanced by tickActions and tickSchedules. Drawing goes through visit, which hands
 * transform and opacity from parent to child. Setters that alter the picture mark shared,
 * file-wide damage state, which takeFrameDamage reads and resets.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/action.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
// Both flags start true, so the first frame is reported as a whole-screen redraw.
bool gFrameDirty = true;
bool gWholeFrame = true;
// Boxes changed since the last take, kept apart from one another by markFrameDirty. They count
// only while gWholeFrame is false.
std::vector<Rect> gParts;
// More separate boxes than this in one frame: the whole screen is drawn instead.
constexpr size_t kMaxParts = 6;

// The comparisons are strict, so boxes that merely share an edge count as overlapping and get
// merged.
bool overlap(const Rect& a, const Rect& b) {
  return !(a.maxX() < b.minX() || b.maxX() < a.minX() || a.maxY() < b.minY() || b.maxY() < a.minY());
}

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
  const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

void Node::markFrameDirty() {
  gFrameDirty = true;
  gWholeFrame = true;
}

// A whole-screen mark already covers the box, so nothing more is recorded. A box without area sets
// the dirty flag but adds no part.
void Node::markFrameDirty(const Rect& world) {
  if (gFrameDirty && gWholeFrame) return;
  gFrameDirty = true;
  if (world.size.width <= 0 || world.size.height <= 0) return;
  // Overlapping boxes become one, so no pixel is drawn twice.
  Rect box = world;
  // The search restarts after each merge because the grown box can reach one already passed. Say
  // the list holds A (x 0..10, y 0..10) and B (x 5..20, y 20..30), and the new box is x 15..25, y
  // 0..22. It misses A and joins B as x 5..25, y 0..30, which now overlaps A, so one box of x
  // 0..25, y 0..30 remains.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = gParts.begin(); it != gParts.end(); ++it) {
      if (overlap(*it, box)) {
        box = unite(box, *it);
        gParts.erase(it);
        merged = true;
        break;
      }
    }
  }
  gParts.push_back(box);
  if (gParts.size() > kMaxParts) gWholeFrame = true;
}

bool Node::takeFrameDirty() {
  std::vector<Rect> parts;
  return takeFrameDamage(parts);
}

// Whatever the caller had in `parts` is dropped first. True with empty `parts` means the whole
// screen, so a caller has to check the result as well as the list.
bool Node::takeFrameDamage(std::vector<Rect>& parts) {
  const bool dirty = gFrameDirty;
  parts.clear();
  if (dirty && !gWholeFrame) parts.swap(gParts);
  gParts.clear();
  gFrameDirty = false;
  gWholeFrame = false;
  return dirty;
}

Ref<Node> Node::create() { return makeRef<Node>(); }

Node::Node() = default;

Node::~Node() {
  // Children outlive nothing: they are told they left, and lose their parent pointer.
  for (auto& c : children_) c->parent_ = nullptr;
  for (auto& a : actions_) a->detachTarget();
  // The engine instance can be null, so it is tested before each use in this class.
  if (Engine* e = Engine::instance()) {
    if (registeredActive_) e->unregisterActive(this);
    if (hasListeners_) e->getEventDispatcher().removeEventListenersForTarget(this);
  }
}

// --- tree ------------------------------------------------------------------------------------

void Node::addChild(const Ref<Node>& child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(const Ref<Node>& child, int localZOrder) { insertChild(child.get(), localZOrder); }

void Node::addChild(const Ref<Node>& child, int localZOrder, int tag) {
  if (!child) return;
  // The tag is set before insertion because insertChild may call onEnter at once, and that code
  // can then already read it. The null test is needed here since the child is used before
  // insertChild makes its own check.
  child->tag_ = tag;
  insertChild(child.get(), localZOrder);
}

void Node::addChild(const Ref<Node>& child, int localZOrder, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  insertChild(child.get(), localZOrder);
}

void Node::insertChild(Node* child, int z) {
  if (!child) return;
  assert(child->parent_ == nullptr && "a node can have only one parent");
  assert(child != this && "a node cannot be its own child");
  // With asserts compiled out, a child that already has a parent is left where it is.
  if (child->parent_) return;
  child->parent_ = this;
  child->localZ_ = z;
  child->arrival_ = nextArrival_++;
  children_.emplace_back(child);
  childrenDirty_ = true;
  markFrameDirty();
  // A child added to a running parent gets the calls it missed: onEnter, and also the transition
  // call if the parent's transition has finished. The child is already linked and in the list by
  // then, so its call-backs can use getParent() and getScene().
  if (running_) {
    child->onEnter();
    if (transitionFinished_) child->onEnterTransitionDidFinish();
  }
}

// The extra reference keeps the child alive once it is erased from the list. It is then handed to
// the engine, so a child removed from inside its own call-back is not destroyed by the erase. The
// exit calls come before the parent pointer is cleared, so they can still reach the parent.
void Node::detachChild(Node* child, bool cleanup) {
  Ref<Node> removed(child);
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
  markFrameDirty();
  if (Engine* e = Engine::instance()) e->releaseAtFrameEnd(std::move(removed));
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Works on a copy because detachChild edits children_. The parent test skips children that an
  // exit call-back has already removed. Children go straight to detachChild, so an override of
  // removeChild is not called for them.
  std::vector<Ref<Node>> old = children_;
  for (auto& c : old) {
    if (c->parent_ == this) detachChild(c.get(), cleanup);
  }
}

Node* Node::getChildByTag(int tag) const {
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // The walk ends at the root, and a root that is not a Scene gives null, as in a branch not yet
  // added to one.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::sortChildrenIfNeeded() {
  if (!childrenDirty_) return;
  // Ties go to the order of adding, which a z change leaves alone: a first child moved to z 1 and
  // back to 0 draws before its later sibling again.
  std::stable_sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
    if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// --- placement -------------------------------------------------------------------------------

void Node::setPosition(Vec2 position) {
  position_ = position;
  usesNormalizedPosition_ = false;
  markFrameDirty();
}

void Node::setNormalizedPosition(Vec2 fraction) {
  normalizedPosition_ = fraction;
  usesNormalizedPosition_ = true;
  markFrameDirty();
}

// Without a parent there is no size to take a fraction of, so a normalised position gives (0, 0).
Vec2 Node::effectivePosition() const {
  if (!usesNormalizedPosition_) return position_;
  if (!parent_) return {};
  Size s = parent_->contentSize_;
  return {normalizedPosition_.x * s.width, normalizedPosition_.y * s.height};
}

void Node::setAnchorPoint(Vec2 anchor) {
  anchor_ = anchor;
  markFrameDirty();
}

void Node::setAnchorHonoured(bool honoured) {
  anchorHonoured_ = honoured;
  markFrameDirty();
}

void Node::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  markFrameDirty();
  onContentSizeChanged();
}

void Node::setScaleX(float s) {
  scaleX_ = s;
  markFrameDirty();
}

void Node::setScaleY(float s) {
  scaleY_ = s;
  markFrameDirty();
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  markFrameDirty();
}

void Node::setVisible(bool visible) {
  visible_ = visible;
  markFrameDirty();
}

void Node::setLocalZOrder(int z) {
  if (z == localZ_) return;
  localZ_ = z;
  // The parent sorts on its next visit, so until then getChildren() still shows the old order.
  if (parent_) parent_->childrenDirty_ = true;
  markFrameDirty();
}

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  markFrameDirty();
}

void Node::setColor(Color3B color) {
  color_ = color;
  markFrameDirty();
}

uint8_t Node::displayedOpacity(const VisitState& parent) const {
  // The product is formed as an int, so it cannot overflow a byte, and the division rounds down:
  // 128 under a parent at 128 gives 16384 / 255 = 64.
  return static_cast<uint8_t>(opacity_ * parent.opacity / 255);
}

// --- space -----------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
  Vec2 aip = getAnchorPointInPoints();
  Vec2 pos = effectivePosition();
  // Adding the anchor offset here cancels the one subtracted below, so at scale 1 without rotation
  // the bottom-left corner lands on the position.
  if (!anchorHonoured_) pos += aip;
  const double rad = rotation_ * std::numbers::pi / 180.0;
  const float cs = static_cast<float>(std::cos(rad));
  const float sn = static_cast<float>(std::sin(rad));
  // Clockwise with y up: x' = x cos + y sin, y' = -x sin + y cos.
  AffineTransform t;
  t.a = cs * scaleX_;
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  // The translation is chosen so that the anchor point maps onto pos. For a 100 x 50 node anchored
  // at (0.5, 0.5), placed at (200, 100) with scale 2, aip is (50, 25) and the translation is (100,
  // 50); the centre then maps to 100 + 2 * 50 = 200 and 50 + 2 * 25 = 100.
  t.tx = pos.x - (t.a * aip.x + t.c * aip.y);
  t.ty = pos.y - (t.b * aip.x + t.d * aip.y);
  return t;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each ancestor multiplies from the left, nearest first, so the node's own transform is applied
  // to a point before its parents'.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
  return nodeToWorldTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- actions ---------------------------------------------------------------------------------

Action* Node::runAction(const Ref<Action>& action) {
  if (!action) return nullptr;
  assert(!action->getTarget() && "an action can run on one node at a time");
  actions_.emplace_back(action);
  action->setOriginalTarget(this);
  action->start(this);
  updateActiveRegistration();
  return action.get();
}

void Node::stopAllActions() {
  // The list is emptied before any stop() runs, so an action started from within stop() goes into
  // the fresh list and is kept.
  std::vector<Ref<Action>> old;
  old.swap(actions_);
  for (auto& a : old) a->stop();
}

void Node::stopAction(Action* action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  // Erasing may drop the last reference, so this one keeps the action alive for stop().
  Ref<Action> keep = *it;
  actions_.erase(it);
  keep->stop();
}

void Node::stopActionByTag(int tag) {
  if (Action* a = getActionByTag(tag)) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
  for (auto& a : actions_)
    if (a->getTag() == tag) return a.get();
  return nullptr;
}

void Node::tickActions(float dt) {
  if (actions_.empty()) return;
  // Steps a copy, since an action may start or stop others. Those stopped earlier in the pass are
  // skipped by the search, and new ones wait for the next tick. The second search covers an action
  // that was stopped during its own step.
  std::vector<Ref<Action>> snapshot = actions_;
  for (auto& a : snapshot) {
    if (std::find(actions_.begin(), actions_.end(), a) == actions_.end()) continue;
    a->step(dt);
    if (a->isDone()) {
      auto it = std::find(actions_.begin(), actions_.end(), a);
      if (it != actions_.end()) {
        actions_.erase(it);
        a->stop();
      }
    }
  }
}

// --- schedules -------------------------------------------------------------------------------

void Node::schedule(ScheduleFn fn, float interval, const std::string& key, int repeat, float delay) {
  for (auto& e : schedules_) {
    // An entry flagged as removed is not revived; its key gets a new entry at the end of the list.
    if (e.key == key && !e.removed) {
      e.fn = std::move(fn);
      e.interval = interval;
      e.repeatsLeft = repeat;
      e.delay = delay;
      e.elapsed = 0;
      return;
    }
  }
  ScheduleEntry e;
  e.key = key;
  e.fn = std::move(fn);
  e.interval = interval;
  e.repeatsLeft = repeat;
  e.delay = delay;
  schedules_.push_back(std::move(e));
  updateActiveRegistration();
}

void Node::scheduleOnce(ScheduleFn fn, float delay, const std::string& key) {
  schedule(std::move(fn), 0, key, 0, delay);
}

void Node::unschedule(const std::string& key) {
  for (auto& e : schedules_)
    if (e.key == key) e.removed = true;
}

bool Node::isScheduled(const std::string& key) const {
  for (auto& e : schedules_)
    if (e.key == key && !e.removed) return true;
  return false;
}

void Node::scheduleUpdate() {
  updateScheduled_ = true;
  updateActiveRegistration();
}

void Node::unscheduleUpdate() { updateScheduled_ = false; }

void Node::unscheduleAllCallbacks() {
  for (auto& e : schedules_) e.removed = true;
  updateScheduled_ = false;
}

void Node::update(float) {}

void Node::tickSchedules(float dt) {
  // update() runs before the entries are counted, so a schedule it adds already receives this
  // frame's dt.
  if (updateScheduled_) update(dt);
  constexpr float kEps = 1e-6f;
  // Entries added by a call-back wait for the next frame; removed ones are swept at the end.
  const size_t count = schedules_.size();
  // The size is tested again on each pass because a call-back may run cleanup(), which empties the
  // list.
  for (size_t i = 0; i < count && i < schedules_.size(); ++i) {
    if (schedules_[i].removed) continue;
    schedules_[i].elapsed += dt;
    // A long frame may owe several calls of a short interval; a few catch up, no more.
    for (int guard = 0; guard < 4 && i < schedules_.size() && !schedules_[i].removed; ++guard) {
      ScheduleEntry& e = schedules_[i];
      // The delay replaces the interval for the first call only. With delay 1, interval 0.5 and
      // repeat 2, the calls fall due at 1, 1.5 and 2 seconds.
      float due = e.delay > 0 ? e.delay : e.interval;
      if (e.elapsed + kEps < due) break;
      // Time beyond the due moment is carried over. With interval 0.1 and dt 0.25 there are two
      // calls, and about 0.05 stays for the next frame.
      e.elapsed = e.interval > 0 || e.delay > 0 ? e.elapsed - due : 0;
      e.delay = 0;
      if (e.repeatsLeft == 0)
        e.removed = true;
      else if (e.repeatsLeft > 0)
        --e.repeatsLeft;
      ScheduleFn fn = e.fn;  // the call may reschedule or unschedule this key
      // `e` must not be used after this call, since adding an entry can reallocate the list and
      // leave the reference dangling.
      fn(due > 0 ? due : dt);
      if (due <= 0) break;
    }
  }
  schedules_.erase(
      std::remove_if(schedules_.begin(), schedules_.end(), [](const ScheduleEntry& e) { return e.removed; }),
      schedules_.end());
}

// Safe to repeat, as a registered node returns at once. A node that is not running keeps its work
// and registers from onEnter.
void Node::updateActiveRegistration() {
  if (registeredActive_ || !running_) return;
  if (actions_.empty() && schedules_.empty() && !updateScheduled_) return;
  if (Engine* e = Engine::instance()) {
    e->registerActive(this);
    registeredActive_ = true;
  }
}

// --- lifecycle -------------------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  updateActiveRegistration();
  std::vector<Ref<Node>> kids = children_;
  // The running test skips children that already entered through insertChild, which calls onEnter
  // itself once running_ is set.
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  if (onEnterTransitionDidFinishCallback_) {
    // Runs a copy, so the call-back can replace the stored function while it is executing.
    auto fn = onEnterTransitionDidFinishCallback_;
    fn();
  }
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  transitionFinished_ = false;
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this) c->onExitTransitionDidStart();
}

// Actions and schedules stay in their lists, which is what lets a node removed without clean-up go
// on later. Clearing registeredActive_ lets the next onEnter register it again.
void Node::onExit() {
  running_ = false;
  transitionFinished_ = false;
  if (registeredActive_) {
    if (Engine* e = Engine::instance()) e->unregisterActive(this);
    registeredActive_ = false;
  }
  if (onExitCallback_) {
    auto fn = onExitCallback_;
    fn();
  }
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  schedules_.clear();
  std::vector<Ref<Node>> kids = children_;
  for (auto& c : kids) c->cleanup();
}

// --- drawing ---------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const VisitState& parent) {
  if (!visible_) return;
  sortChildrenIfNeeded();
  VisitState mine;
  mine.transform = parent.transform * nodeToParentTransform();
  mine.alphaScale = parent.alphaScale;
  mine.opacity = displayedOpacity(parent);
  VisitState forChildren = mine;
  // Without cascading, children see a parent opacity of 255 and so keep their own. alphaScale is
  // passed on either way, so a scene fade still reaches them.
  if (!cascadeOpacity_) forChildren.opacity = 255;
  size_t i = 0;
  // Relies on the sort above: children with negative z come first and are drawn behind this node's
  // own content, the rest in front.
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, forChildren);
  draw(renderer, mine);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, forChildren);
}

void Node::draw(Renderer&, const VisitState&) {}

}  // namespace engine
