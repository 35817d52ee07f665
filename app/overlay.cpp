#include "app/overlay.h"

#include <algorithm>

#include "engine/core/engine.h"

using namespace engine;

namespace {
// Above every screen's own children, whatever z-orders a screen uses.
constexpr int kOverlayZ = 10000;
}  // namespace

std::vector<Overlay*>& Overlay::openOverlays() {
  static std::vector<Overlay*> open;
  return open;
}

Overlay::~Overlay() {
  auto& open = openOverlays();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

bool Overlay::initOverlay(unsigned char dim) {
  Engine* e = Engine::instance();
  if (!e) return false;
  initWithColor({0, 0, 0, dim});
  setContentSize(e->getVisibleSize());
  listener_ = TouchListener::create();
  listener_->setSwallowTouches(true);
  // Everything below waits for the answer; the overlay's own controls are asked first.
  listener_->onTouchBegan = [](Touch*) { return true; };
  e->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

bool Overlay::show() {
  Engine* e = Engine::instance();
  Scene* scene = e ? e->getRunningScene() : nullptr;
  if (!scene) return false;
  scene->addChild(this, kOverlayZ);
  openOverlays().push_back(this);
  return true;
}

void Overlay::close() {
  auto& open = openOverlays();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  if (!getParent()) return;
  // Closing may come from a tap on one of its own buttons: keep it alive to the end of that.
  Ref<Overlay> keep(this);
  removeFromParentAndCleanup(true);
}

Overlay* Overlay::top() {
  Engine* e = Engine::instance();
  Scene* running = e ? e->getRunningScene() : nullptr;
  auto& open = openOverlays();
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if ((*it)->getScene() == running) return *it;
  return nullptr;
}

bool Overlay::cancelTop() {
  Overlay* o = top();
  if (!o) return false;
  o->cancel();
  return true;
}
