#include "engine/event/event_dispatcher.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

Ref<CustomListener> CustomListener::create(std::string name, std::function<void(void*)> fn) {
  Ref<CustomListener> l = makeRef<CustomListener>();
  l->name_ = std::move(name);
  l->callback = std::move(fn);
  return l;
}

void EventDispatcher::add(EventListener* listener) {
  listener->registered_ = true;
  listener->order_ = nextOrder_++;
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node || listener->registered_) return;
  listener->target_ = node;
  listener->fixedPriority_ = 0;
  node->hasListeners_ = true;
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener || listener->registered_) return;
  assert(priority != 0 && "priority 0 is the scene graph's");
  listener->target_ = nullptr;
  listener->fixedPriority_ = priority;
  add(listener);
}

void EventDispatcher::addCustomEventListener(CustomListener* listener) {
  if (!listener || listener->registered_) return;
  listener->fixedPriority_ = 1;
  add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  (*it)->registered_ = false;
  listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  for (auto& l : listeners_)
    if (l->target_ == node) l->registered_ = false;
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
  for (auto& c : node->getChildren()) kids.push_back(c);
  std::sort(kids.begin(), kids.end(), drawsBefore);
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    collectDrawOrder(kids[i], out, drawsBefore);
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
    if (t->fixedPriority_ < 0) before.emplace_back(t);
    else if (t->fixedPriority_ > 0) after.emplace_back(t);
    else anyGraph = true;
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

void EventDispatcher::touchBegan(int id, Vec2 location, Node* running) {
  if (!enabled_) return;
  // A platform never begins a finger twice, so a second begin means the end of the first was
  // lost (input is not forwarded during a scene transition). Cancel the stale touch, or its
  // claimants would hold it, and this finger would be ignored, for good.
  for (auto& t : touches_) {
    if (t->getId() == id) {
      endTouch(id, {}, running, true);
      break;
    }
  }
  Ref<Touch> touch = makeRef<Touch>(id, location);
  touches_.push_back(touch);
  for (auto& l : ordered<TouchListener>(running)) {
    if (!l->registered_ || !l->isEnabled() || !l->onTouchBegan) continue;
    bool claimed = l->onTouchBegan(touch);
    if (claimed && l->registered_) {
      l->claimed_.push_back(id);
      if (l->isSwallowTouches()) break;
    }
  }
}

void EventDispatcher::touchMoved(int id, Vec2 location, Node* running) {
  if (!enabled_) return;
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](auto& t) { return t->getId() == id; });
  if (it == touches_.end()) return;
  Ref<Touch> touch = *it;
  touch->moveTo(location);
  for (auto& l : ordered<TouchListener>(running)) {
    auto& c = l->claimed_;
    if (std::find(c.begin(), c.end(), id) == c.end()) continue;
    if (l->registered_ && l->onTouchMoved) l->onTouchMoved(touch);
    if (l->isSwallowTouches()) break;
  }
}

void EventDispatcher::endTouch(int id, Vec2 location, Node* running, bool cancelled) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [id](auto& t) { return t->getId() == id; });
  if (it == touches_.end()) return;
  Ref<Touch> touch = *it;
  touches_.erase(it);
  if (!cancelled) touch->moveTo(location);
  // Every claimant hears the end, even one that was disabled or left the scene meanwhile, so
  // that no listener is left holding a touch that is over.
  std::vector<Ref<TouchListener>> claimants;
  for (auto& l : listeners_) {
    auto* t = dynamic_cast<TouchListener*>(l.get());
    if (t && std::find(t->claimed_.begin(), t->claimed_.end(), id) != t->claimed_.end())
      claimants.emplace_back(t);
  }
  std::vector<Ref<TouchListener>> order = ordered<TouchListener>(running);
  std::stable_sort(claimants.begin(), claimants.end(), [&order](auto& a, auto& b) {
    auto ia = std::find(order.begin(), order.end(), a), ib = std::find(order.begin(), order.end(), b);
    return ia < ib;
  });
  bool swallowed = false;
  for (auto& l : claimants) {
    auto& c = l->claimed_;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
    if (swallowed || !l->registered_) continue;
    bool active = l->isEnabled() && std::find(order.begin(), order.end(), l) != order.end();
    if (cancelled || !active) {
      if (l->onTouchCancelled) l->onTouchCancelled(touch);
    } else if (l->onTouchEnded) {
      l->onTouchEnded(touch);
    }
    if (l->isSwallowTouches()) swallowed = true;
  }
}

void EventDispatcher::touchEnded(int id, Vec2 location, Node* running) {
  // With dispatching off the touch must not act, but it is over: its claimants hear a cancel,
  // so that a widget holding it (a pressed button, a dragged strip) lets go of it.
  endTouch(id, location, running, !enabled_);
}

void EventDispatcher::touchCancelled(int id, Node* running) { endTouch(id, {}, running, true); }

void EventDispatcher::cancelAllTouches(Node* running) {
  std::vector<int> ids;
  for (auto& t : touches_) ids.push_back(t->getId());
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
    if (!l->isEnabled() || !l->onKeyReleased) continue;
    if (auto* t = static_cast<EventListener*>(l.get()); !t) continue;
    l->onKeyReleased(key);
  }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* data) {
  if (!enabled_) return;
  std::vector<Ref<CustomListener>> hits;
  for (auto& l : listeners_) {
    auto* c = dynamic_cast<CustomListener*>(l.get());
    if (c && c->isEnabled() && c->eventName() == name) hits.emplace_back(c);
  }
  for (auto& c : hits)
    if (c->registered_ && c->callback) c->callback(data);
}

std::vector<TouchListener*> EventDispatcher::claimantsOf(int id) const {
  std::vector<TouchListener*> out;
  for (auto& l : listeners_) {
    auto* t = dynamic_cast<TouchListener*>(l.get());
    if (t && std::find(t->claimed_.begin(), t->claimed_.end(), id) != t->claimed_.end()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
