#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Node;

class Touch : public RefCounted {
 public:
  Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}
  int getId() const { return id_; }
  // World points, origin bottom-left.
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 start_, previous_, location_;
};

enum class KeyCode { Back, Other };

class EventListener : public RefCounted {
 public:
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  Node* getTarget() const { return target_; }

 private:
  friend class EventDispatcher;
  Node* target_ = nullptr;
  int fixedPriority_ = 0;  // 0: scene-graph priority
  bool enabled_ = true;
  bool registered_ = false;
  unsigned order_ = 0;
};

// A listener that returns true from onTouchBegan claims the touch and then gets its moves and its
// end; listeners that did not claim it never hear of it again.
class TouchListener : public EventListener {
 public:
  static Ref<TouchListener> create() { return makeRef<TouchListener>(); }
  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved;
  std::function<void(Touch*)> onTouchEnded;
  std::function<void(Touch*)> onTouchCancelled;
  // Read after onTouchBegan returns, so a handler may change it for the touch it is handling.
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
};

class KeyboardListener : public EventListener {
 public:
  static Ref<KeyboardListener> create() { return makeRef<KeyboardListener>(); }
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
};

// Hears the custom events of one name. A listener made without a payload type hears every event
// of its name; one made for payload type P hears the events dispatched with a P.
class CustomListener : public EventListener {
 public:
  static Ref<CustomListener> create(std::string name, std::function<void()> fn) {
    return make(std::move(name), typeid(void), [fn = std::move(fn)](const void*) {
      if (fn) fn();
    });
  }
  template <class P>
  static Ref<CustomListener> create(const std::string& name, std::function<void(const P&)> fn) {
    return make(name, typeid(P), [fn = std::move(fn)](const void* payload) {
      if (fn) fn(*static_cast<const P*>(payload));
    });
  }
  const std::string& eventName() const { return name_; }

 private:
  friend class EventDispatcher;
  static Ref<CustomListener> make(std::string name, std::type_index payload, std::function<void(const void*)> call);
  std::string name_;
  std::type_index payload_ = typeid(void);
  std::function<void(const void*)> call_;
};

// Delivers input to listeners. Listeners bound to a node are ordered by the scene graph: the
// node drawn last (topmost) is asked first. Listeners of nodes that are not in the running scene,
// and disabled listeners, are skipped. The global switch turns all dispatching off.
class EventDispatcher {
 public:
  // Binds `listener` to `node` (scene-graph priority). The node owns it: it goes when the node
  // goes or when removeEventListenersForTarget is called.
  void addEventListenerWithSceneGraphPriority(const Ref<EventListener>& listener, Node* node);
  // Lower numbers first; before (negative) or after (positive) the scene-graph listeners.
  void addEventListenerWithFixedPriority(const Ref<EventListener>& listener, int priority);
  // Custom listeners are called in the order they were added.
  void addCustomEventListener(const Ref<CustomListener>& listener);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  void removeCustomEventListeners(const std::string& name);
  void removeAll();

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Input from the platform. `running` is the scene whose nodes may receive it.
  void touchBegan(int id, Vec2 location, Node* running);
  void touchMoved(int id, Vec2 location, Node* running);
  void touchEnded(int id, Vec2 location, Node* running);
  void touchCancelled(int id, Node* running);
  void keyPressed(KeyCode key, Node* running);
  void keyReleased(KeyCode key, Node* running);
  void dispatchCustomEvent(const std::string& name) { dispatchCustom(name, typeid(void), nullptr); }
  template <class P>
  void dispatchCustomEvent(const std::string& name, const P& payload) {
    dispatchCustom(name, typeid(P), &payload);
  }

  // The listeners holding touch `id` (it began on them and has not ended), in the order they
  // were asked. Lets a host tell a press that waits for its end from a drag.
  std::vector<TouchListener*> claimantsOf(int id) const;

  // Cancels every touch in progress (the app went to the background).
  void cancelAllTouches(Node* running);

 private:
  // A touch in progress and the listeners that claimed it, in the order they were asked.
  struct ActiveTouch {
    Ref<Touch> touch;
    std::vector<Ref<TouchListener>> claimants;
  };

  void add(const Ref<EventListener>& listener);
  // Forgets `listener` in the touches in progress (it was removed).
  void dropClaims(const EventListener* listener);
  template <class T>
  std::vector<Ref<T>> ordered(Node* running) const;
  std::vector<ActiveTouch>::iterator findTouch(int id);
  void endTouch(int id, Vec2 location, Node* running, bool cancelled);
  void dispatchCustom(const std::string& name, std::type_index payload, const void* data);

  std::vector<Ref<EventListener>> listeners_;
  std::vector<ActiveTouch> touches_;
  bool enabled_ = true;
  unsigned nextOrder_ = 0;
};

}  // namespace engine
