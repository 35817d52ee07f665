#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Action;
class Renderer;
class Scene;

// Draw-time state handed down the tree.
struct VisitState {
  AffineTransform transform;  // parent-to-world
  uint8_t opacity = 255;      // parent's displayed opacity, when it cascades
  float alphaScale = 1.0f;    // extra fade of a whole scene (transitions)
};

// The scene-graph node: placement, children, actions, schedules and lifecycle call-backs.
// Coordinates are points, origin bottom-left, y up; rotation is in degrees, clockwise.
class Node : public RefCounted {
 public:
  static Ref<Node> create();
  Node();
  ~Node() override;

  // --- tree ---------------------------------------------------------------------------------
  // Children draw by local z-order, then by order of adding.
  virtual void addChild(const Ref<Node>& child);
  virtual void addChild(const Ref<Node>& child, int localZOrder);
  virtual void addChild(const Ref<Node>& child, int localZOrder, int tag);
  virtual void addChild(const Ref<Node>& child, int localZOrder, const std::string& name);
  // Removing with clean-up stops the child's actions and schedules for good; without it they
  // only pause while it is out of the running scene and go on when it is added again.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  Node* getParent() const { return parent_; }
  const std::vector<Ref<Node>>& getChildren() const { return children_; }
  int getChildrenCount() const { return static_cast<int>(children_.size()); }
  Node* getChildByTag(int tag) const;
  // The scene this node is in, or null.
  Scene* getScene() const;

  // --- placement ----------------------------------------------------------------------------
  virtual void setPosition(Vec2 position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  // The position in points (a normalised position turned into points).
  Vec2 getPosition() const { return effectivePosition(); }
  float getPositionX() const { return getPosition().x; }
  float getPositionY() const { return getPosition().y; }
  void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
  // Position as fractions of the parent's content size, from its bottom-left corner. It is
  // turned into points whenever the transform is needed, so it follows the parent's size.
  void setNormalizedPosition(Vec2 fraction);
  Vec2 getNormalizedPosition() const { return normalizedPosition_; }
  // (0, 0) bottom-left ... (1, 1) top-right of the content.
  virtual void setAnchorPoint(Vec2 anchor);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
  // When off (layers, scenes and menus), the position places the bottom-left corner and the
  // anchor serves only as the centre of rotation and scale.
  void setAnchorHonoured(bool honoured);
  bool isAnchorHonoured() const { return anchorHonoured_; }
  virtual void setContentSize(Size size);
  Size getContentSize() const { return contentSize_; }
  void setScale(float s) {
    setScaleX(s);
    setScaleY(s);
  }
  void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }
  virtual void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  // Siblings of one z-order draw in this order (the order they were added).
  unsigned getOrderOfArrival() const { return arrival_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  // --- colour -------------------------------------------------------------------------------
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B color);
  Color3B getColor() const { return color_; }
  // Children multiply their opacity by this node's.
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

  // --- space --------------------------------------------------------------------------------
  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
  // Relative to the anchor point rather than the bottom-left corner.
  Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
  // The content rectangle in the parent's space (axis-aligned bounds under rotation).
  Rect getBoundingBox() const;
  // The content rectangle in world space.
  Rect getWorldBoundingBox() const;

  // --- actions ------------------------------------------------------------------------------
  Action* runAction(const Ref<Action>& action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const { return static_cast<int>(actions_.size()); }

  // --- schedules ----------------------------------------------------------------------------
  using ScheduleFn = std::function<void(float dt)>;
  // Calls fn every `interval` seconds (0: every frame) while the node is running, `repeat`
  // extra times after the first (-1: forever), starting after `delay`. A key already in use is
  // rescheduled with the new settings.
  void schedule(ScheduleFn fn, float interval, const std::string& key, int repeat = -1, float delay = 0);
  void scheduleOnce(ScheduleFn fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  void unscheduleAllCallbacks();
  virtual void update(float dt);

  // --- lifecycle ----------------------------------------------------------------------------
  // onEnter: the node joined a running scene. onEnterTransitionDidFinish: the scene it is in has
  // finished entering. onExitTransitionDidStart / onExit: the reverse. Overrides must call up.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and schedules for good (recursively).
  virtual void cleanup();
  bool isRunning() const { return running_; }
  void setOnEnterTransitionDidFinishCallback(std::function<void()> fn) {
    onEnterTransitionDidFinishCallback_ = std::move(fn);
  }

  // --- drawing ------------------------------------------------------------------------------
  // Draws this node and its children in order.
  virtual void visit(Renderer& renderer, const VisitState& parent);
  // Draws only this node's own content; `state` holds this node's world transform and opacity.
  virtual void draw(Renderer& renderer, const VisitState& state);

  // What the automation tree reports: the picture file and the text the node shows, if any.
  virtual std::string automationPicture() const { return {}; }
  virtual std::string automationText() const { return {}; }

  // Frame step, called by the engine: advances actions, update() and schedules by dt.
  void tickActions(float dt);
  bool hasPendingWork() const { return !actions_.empty() || !schedules_.empty() || updateScheduled_; }
  void tickSchedules(float dt);

  // Set when the node is placed and drawn with the same transform as in the last frame.
  // Every change that can alter a picture marks the frame as needing a redraw.
  static void markFrameDirty();
  // Marks only a box of the screen (world points) as changed: a picture that changes in place,
  // as a flame's next frame does. A whole-screen mark in the same frame takes over.
  static void markFrameDirty(const Rect& world);
  // True if anything was marked since the last call; clears the mark.
  static bool takeFrameDirty();
  // As takeFrameDirty; `parts` gets the boxes that changed when only they did, and is left
  // empty when the whole screen must be drawn.
  static bool takeFrameDamage(std::vector<Rect>& parts);

 protected:
  // For subclasses that keep a picture of their own content and must react to a size change.
  virtual void onContentSizeChanged() {}
  void sortChildrenIfNeeded();
  uint8_t displayedOpacity(const VisitState& parent) const;

 private:
  struct ScheduleEntry {
    std::string key;
    ScheduleFn fn;
    float interval = 0;
    float elapsed = 0;
    float delay = 0;
    int repeatsLeft = -1;
    bool removed = false;
  };
  void insertChild(Node* child, int z);
  void detachChild(Node* child, bool cleanup);
  void updateActiveRegistration();
  Vec2 effectivePosition() const;

  Node* parent_ = nullptr;
  std::vector<Ref<Node>> children_;
  bool childrenDirty_ = false;
  unsigned arrival_ = 0;  // order of adding among siblings
  unsigned nextArrival_ = 0;

  Vec2 position_;
  Vec2 normalizedPosition_;
  bool usesNormalizedPosition_ = false;
  Vec2 anchor_;
  bool anchorHonoured_ = true;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  int localZ_ = 0;
  int tag_ = -1;
  std::string name_;
  uint8_t opacity_ = 255;
  Color3B color_;
  bool cascadeOpacity_ = false;

  std::vector<Ref<Action>> actions_;
  std::vector<ScheduleEntry> schedules_;
  bool updateScheduled_ = false;
  bool running_ = false;
  bool transitionFinished_ = false;
  bool registeredActive_ = false;
  bool hasListeners_ = false;  // set by the event dispatcher

  std::function<void()> onEnterTransitionDidFinishCallback_;
  std::function<void()> onExitCallback_;

  friend class Engine;
  friend class EventDispatcher;
};

}  // namespace engine
