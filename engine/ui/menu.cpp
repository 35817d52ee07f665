/*
 * Routes a single touch to the menu's items. onTouchBegan() claims the touch and selects the item
 * under it, moves shift the selection, and the end of the touch activates the item if it is still
 * under the finger. touchId_ is -1 when no touch is held; selectedItem_ can be null during a
 * touch, when the finger lies off the items.
 */
#include "engine/ui/menu.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/widget.h"

namespace engine {

Ref<Menu> Menu::create(const std::vector<Ref<MenuItem>>& items) {
  Ref<Menu> m = makeRef<Menu>();
  for (auto& i : items) m->addChild(i);
  return m;
}

Menu::Menu() {
  setAnchorPoint({0.5f, 0.5f});
  setAnchorHonoured(false);
  setCascadeOpacityEnabled(true);
  if (Engine* e = Engine::instance()) setContentSize(e->getVisibleSize());
  listener_ = listenToTouches(this);
}

void Menu::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_ && selectedItem_) {
    selectedItem_->unselected();
    selectedItem_ = nullptr;
    touchId_ = -1;
  }
}

void Menu::removeChild(Node* child, bool cleanup) {
  if (child && child == selectedItem_.get()) {
    selectedItem_->unselected();
    // touchId_ stays as it is, so the same touch can still slide onto another item.
    selectedItem_ = nullptr;
  }
  Node::removeChild(child, cleanup);
}

MenuItem* Menu::itemForTouch(Vec2 world) const {
  // The topmost item wins where items overlap: walk them in reverse draw order.
  std::vector<Node*> kids;
  for (auto& c : getChildren()) kids.push_back(c.get());
  std::stable_sort(kids.begin(), kids.end(),
                   [](Node* a, Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    // Children that are not menu items are passed over, so a decoration drawn on top does not
    // block the item beneath it.
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    const Size s = item->getContentSize();
    if (s.width <= 0 || s.height <= 0) continue;
    if (item->getWorldBoundingBox().containsPoint(world)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  if (!enabled_ || touchId_ >= 0 || !Widget::isShownInTree(this)) return false;
  MenuItem* item = itemForTouch(touch->getLocation());
  if (!item) return false;
  touchId_ = touch->getId();
  selectedItem_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (touch->getId() != touchId_) return;
  MenuItem* item = itemForTouch(touch->getLocation());
  // Without this test each small move would call selected() again on the same item.
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  // The local reference keeps the item alive while its call-back runs, even if that removes it
  // from the menu. Both members are reset first, so the call-back finds the menu with no touch in
  // progress.
  Ref<MenuItem> item = selectedItem_;
  selectedItem_ = nullptr;
  if (!item) return;
  item->unselected();
  // The item may have been hidden or disabled while held; then the touch activates nothing.
  if (item->isEnabled() && item->isVisible() && itemForTouch(touch->getLocation()) == item) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = nullptr;
}

}  // namespace engine
