#include "engine/event/event_dispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/node.h"

namespace engine {

Ref<CustomListener> CustomListener::make(std::string name, std::type_index payload,
                                         std::function<void(const void*)> call) {
  Ref<CustomListener> l = makeRef<CustomListener>();
  l->name_ = std::move(name);
  l->payload_ = payload;
  l->call_ = std::move(call);
  return l;
}

void EventDispatcher::add(const Ref<EventListener>& listener) {
  listener->registered_ = true;
  listener->order_ = nextOrder_++;
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(const Ref<EventListener>& listener, Node* node) {
  if (!listener || !node || listener->registered_) return;
  listener->target_ = node;
  listener->fixedPriority_ = 0;
  node->hasListeners_ = true;
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(const Ref<EventListener>& listener, int priority) {
  if (!listener || listener->registered_) return;
  assert(priority != 0 && "priority 0 is the scene graph's");
  listener->target_ = nullptr;
  listener->fixedPriority_ = priority;
  add(listener);
}

void EventDispatcher::addCustomEventListener(const Ref<CustomListener>& listener) {
  if (!listener || listener->registered_) return;
  listener->fixedPriority_ = 1;
  add(listener);
}

void EventDispatcher::dropClaims(const EventListener* listener) {
  for (ActiveTouch& t : touches_) {
    auto& c = t.claimants;
    c.erase(std::remove(c.begin(), c.end(), listener), c.end());
  }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  (*it)->registered_ = false;
  dropClaims(listener);
  listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  for (auto& l : listeners_) {
    if (l->target_ != node) continue;
    l->registered_ = false;
    dropClaims(l.get());
  }
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [node](const Ref<EventListener>& l) { return l->target_ == node; }),
                   listeners_.end());
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    auto* c = dynamic_cast<CustomListener*>(it->get());
    if (c && c->eventName() == name) {
      c->registered_ = false;
      it = listeners_.erase(it);
    } else {
      ++it;
    }
  }
}

void EventDispatcher::removeAll() {
  for (auto& l : listeners_) l->registered_ = false;
  listeners_.clear();
  touches_.clear();
}

namespace {
// Draw order of every node under `root`: children by local z (negative ones before the parent),
// then order of adding. The last one drawn is the topmost. Sorting happens when drawing; a copy
// is sorted here so that input never depends on a draw. `drawsBefore` must be the draw's own key
// (z, then order of adding): the list may still be in the order of an earlier sort, so sorting
// by z alone would keep a stale order between children whose z-orders became equal.
template <class Less>
void collectDrawOrder(Node* node, std::vector<Node*>& out, const Less& drawsBefore) {
  std::vector<Node*> kids;
  for (auto& c : node->getChildren()) kids.push_back(c.get());
  std::sort(kids.begin(), kids.end(), drawsBefore);
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], out, drawsBefore);
  out.push_back(node);
  for (; i < kids.size(); ++i) collectDrawOrder(kids[i], out, drawsBefore);
}
}  // namespace

template <class T>
std::vector<Ref<T>> EventDispatcher::ordered(Node* running) const {
  std::vector<Ref<T>> before, graph, after;
  bool anyGraph = false;
  for (auto& l : listeners_) {
    T* t = dynamic_cast<T*>(l.get());
    if (!t || !t->isEnabled()) continue;
    if (t->fixedPriority_ < 0)
      before.emplace_back(t);
    else if (t->fixedPriority_ > 0)
      after.emplace_back(t);
    else
      anyGraph = true;
  }
  auto byPriority = [](const Ref<T>& a, const Ref<T>& b) {
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  };
  std::stable_sort(before.begin(), before.end(), byPriority);
  std::stable_sort(after.begin(), after.end(), byPriority);
  if (anyGraph && running) {
    std::vector<Node*> order;
    collectDrawOrder(running, order, [](const Node* a, const Node* b) {
      if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
      return a->arrival_ < b->arrival_;
    });
    // Topmost first; listeners of one node in the order they were added.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      Node* n = *it;
      if (!n->hasListeners_ || !n->isRunning()) continue;
      for (auto& l : listeners_) {
        if (l->target_ != n || l->fixedPriority_ != 0 || !l->isEnabled()) continue;
        if (T* t = dynamic_cast<T*>(l.get())) graph.emplace_back(t);
      }
    }
  }
  std::vector<Ref<T>> all;
  all.reserve(before.size() + graph.size() + after.size());
  for (auto* v : {&before, &graph, &after})
    for (auto& l : *v) all.push_back(l);
  return all;
}

namespace {
// Whether a listener that claimed a touch may hear it now: still registered and enabled, and, if
// it is bound to a node, that node running in `running` (a walk up, never over the scene).
bool canHear(const EventListener& l, bool sceneGraph, const Node* running) {
  if (!l.isEnabled()) return false;
  if (!sceneGraph) return true;
  const Node* n = l.getTarget();
  if (!n || !n->isRunning()) return false;
  while (n && n != running) n = n->getParent();
  return n != nullptr;
}
}  // namespace

std::vector<EventDispatcher::ActiveTouch>::iterator EventDispatcher::findTouch(int id) {
  return std::find_if(touches_.begin(), touches_.end(), [id](const ActiveTouch& t) { return t.touch->getId() == id; });
}

void EventDispatcher::touchBegan(int id, Vec2 location, Node* running) {
  if (!enabled_) return;
  // A platform never begins a finger twice, so a second begin means the end of the first was
  // lost (input is not forwarded during a scene transition). Cancel the stale touch, or its
  // claimants would hold it, and this finger would be ignored, for good.
  if (findTouch(id) != touches_.end()) endTouch(id, {}, running, true);
  Ref<Touch> touch = makeRef<Touch>(id, location);
  touches_.push_back({touch, {}});
  for (auto& l : ordered<TouchListener>(running)) {
    if (!l->registered_ || !l->isEnabled() || !l->onTouchBegan) continue;
    bool claimed = l->onTouchBegan(touch.get());
    if (claimed && l->registered_) {
      // The record is looked up again: a handler may have begun or ended touches.
      auto it = findTouch(id);
      if (it == touches_.end() || it->touch != touch) break;
      it->claimants.push_back(l);
      if (l->isSwallowTouches()) break;
    }
  }
}

void EventDispatcher::touchMoved(int id, Vec2 location, Node* running) {
  if (!enabled_) return;
  auto it = findTouch(id);
  if (it == touches_.end()) return;
  Ref<Touch> touch = it->touch;
  touch->moveTo(location);
  // A copy: a handler may end the touch or remove listeners.
  const std::vector<Ref<TouchListener>> claimants = it->claimants;
  for (const Ref<TouchListener>& l : claimants) {
    if (!l->registered_ || !canHear(*l, l->fixedPriority_ == 0, running)) continue;
    if (l->onTouchMoved) l->onTouchMoved(touch.get());
    if (l->isSwallowTouches()) break;
  }
}

void EventDispatcher::endTouch(int id, Vec2 location, Node* running, bool cancelled) {
  auto it = findTouch(id);
  if (it == touches_.end()) return;
  Ref<Touch> touch = it->touch;
  const std::vector<Ref<TouchListener>> claimants = std::move(it->claimants);
  touches_.erase(it);
  if (!cancelled) touch->moveTo(location);
  // Every claimant hears the end, even one that was disabled or left the scene meanwhile (as a
  // cancel), so that no listener is left holding a touch that is over.
  bool swallowed = false;
  for (const Ref<TouchListener>& l : claimants) {
    if (swallowed || !l->registered_) continue;
    if (cancelled || !canHear(*l, l->fixedPriority_ == 0, running)) {
      if (l->onTouchCancelled) l->onTouchCancelled(touch.get());
    } else if (l->onTouchEnded) {
      l->onTouchEnded(touch.get());
    }
    if (l->isSwallowTouches()) swallowed = true;
  }
}

std::vector<TouchListener*> EventDispatcher::claimantsOf(int id) const {
  std::vector<TouchListener*> out;
  for (const ActiveTouch& t : touches_) {
    if (t.touch->getId() != id) continue;
    for (const Ref<TouchListener>& l : t.claimants) out.push_back(l.get());
  }
  return out;
}

void EventDispatcher::touchEnded(int id, Vec2 location, Node* running) {
  // With dispatching off the touch must not act, but it is over: its claimants hear a cancel,
  // so that a widget holding it (a pressed button, a dragged strip) lets go of it.
  endTouch(id, location, running, !enabled_);
}

void EventDispatcher::touchCancelled(int id, Node* running) { endTouch(id, {}, running, true); }

void EventDispatcher::cancelAllTouches(Node* running) {
  std::vector<int> ids;
  for (auto& t : touches_) ids.push_back(t.touch->getId());
  for (int id : ids) touchCancelled(id, running);
}

void EventDispatcher::keyPressed(KeyCode key, Node* running) {
  if (!enabled_) return;
  for (auto& l : ordered<KeyboardListener>(running))
    if (l->isEnabled() && l->onKeyPressed) l->onKeyPressed(key);
}

void EventDispatcher::keyReleased(KeyCode key, Node* running) {
  if (!enabled_) return;
  for (auto& l : ordered<KeyboardListener>(running)) {
    if (l->isEnabled() && l->onKeyReleased) l->onKeyReleased(key);
  }
}

void EventDispatcher::dispatchCustom(const std::string& name, std::type_index payload, const void* data) {
  if (!enabled_) return;
  std::vector<Ref<CustomListener>> hits;
  for (auto& l : listeners_) {
    auto* c = dynamic_cast<CustomListener*>(l.get());
    if (!c || !c->isEnabled() || c->eventName() != name) continue;
    if (c->payload_ != typeid(void)) {
      assert(c->payload_ == payload && "a custom event's payload is of the type its listeners take");
      if (c->payload_ != payload) continue;
    }
    hits.emplace_back(c);
  }
  for (auto& c : hits)
    if (c->registered_ && c->call_) c->call_(data);
}

}  // namespace engine
