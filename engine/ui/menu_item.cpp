/*
 * Gives a menu its entries: a base that holds the flags and the call-back, one kind that shows a
 * sprite per state, and one that cycles through other items. The overrides of selected(),
 * unselected() and setEnabled() call the base first, then update what is drawn from the new flags.
 * The touch handler unselects an item before activating it, so call-backs normally see the
 * released look.
 */
#include "engine/ui/menu_item.h"

namespace engine {

// --- MenuItem ----------------------------------------------------------------------------------

MenuItem::MenuItem() {
  setAnchorPoint({0.5f, 0.5f});
  setCascadeOpacityEnabled(true);
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  auto fn = callback_;  // the call-back may replace itself or drop the item
  fn(this);
}

// --- MenuItemImage -----------------------------------------------------------------------------

MenuItemImage::MenuItemImage() {
  normalImage_ = Sprite::create();
  selectedImage_ = Sprite::create();
  disabledImage_ = Sprite::create();
  for (Sprite* s : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) {
    // With their anchors in the corner, the three pictures share the item's bottom-left corner
    // whatever their sizes.
    s->setAnchorPoint({0, 0});
    addChild(s, -1);
  }
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected, Callback callback) {
  return create(normal, selected, "", std::move(callback));
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                         const std::string& disabled, Callback callback) {
  Ref<MenuItemImage> item = makeRef<MenuItemImage>();
  item->normalImage_->setTexture(normal);
  item->selectedImage_->setTexture(selected);
  item->disabledImage_->setTexture(disabled);
  // Taken from the normal picture alone, so the touch box does not change when another state is
  // shown.
  item->setContentSize(item->normalImage_->getContentSize());
  item->setCallback(std::move(callback));
  // The constructor does not choose a picture, so this first call hides the two that are not in
  // use.
  item->refreshLook();
  return item;
}

Sprite* MenuItemImage::getShownImage() const {
  // Disabled is tested before selected; a state without a texture falls back to a later one.
  if (!isEnabled() && disabledImage_->getTexture()) return disabledImage_.get();
  if (isSelected() && selectedImage_->getTexture()) return selectedImage_.get();
  return normalImage_.get();
}

void MenuItemImage::refreshLook() {
  Sprite* shown = getShownImage();
  for (Sprite* s : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) s->setVisible(s == shown);
}

void MenuItemImage::selected() {
  MenuItem::selected();
  refreshLook();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  refreshLook();
}

void MenuItemImage::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  refreshLook();
}

void MenuItemImage::setColor(Color3B color) {
  Node::setColor(color);
  for (Sprite* s : {normalImage_.get(), selectedImage_.get(), disabledImage_.get()}) s->setColor(color);
}

std::string MenuItemImage::automationPicture() const { return getShownImage()->getPictureFile(); }

// --- MenuItemToggle ----------------------------------------------------------------------------

MenuItemToggle::MenuItemToggle() = default;

Ref<MenuItemToggle> MenuItemToggle::create(Callback callback, const std::vector<Ref<MenuItem>>& items) {
  Ref<MenuItemToggle> t = makeRef<MenuItemToggle>();
  t->setCallback(std::move(callback));
  for (auto& i : items) t->addSubItem(i);
  // The first sub-item is already shown by addSubItem(); with an empty list this call does
  // nothing.
  t->setSelectedIndex(0);
  return t;
}

void MenuItemToggle::addSubItem(const Ref<MenuItem>& item) {
  if (!item) return;
  // This reference keeps a state alive while it is out of the tree and another one is shown.
  items_.emplace_back(item);
  if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const { return index_ < items_.size() ? items_[index_].get() : nullptr; }

void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index >= items_.size()) return;
  // Only the shown state is a child, so the tree and the hit box are those of that state.
  if (MenuItem* old = getSelectedItem(); old && old->getParent() == this) removeChild(old, false);
  index_ = index;
  MenuItem* item = items_[index_].get();
  addChild(item, 0);
  setContentSize(item->getContentSize());
  // Replaces the sub-item's own anchor: with a middle one, placing it at (0, 0) would put three
  // quarters of it outside the toggle's box.
  item->setAnchorPoint({0, 0});
  item->setPosition(0, 0);
  // Passes the toggle's pressed look to the new state, or clears one left from when that state was
  // last shown.
  if (isSelected())
    item->selected();
  else
    item->unselected();
}

void MenuItemToggle::activate() {
  if (!isEnabled()) return;
  // With three states, index 2 goes to 3 % 3 = 0. The empty test also avoids a division by zero,
  // and the step is taken even when there is no call-back.
  if (!items_.empty()) setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  // Hidden states are updated too, so each has the right look when its turn comes.
  for (auto& i : items_) i->setEnabled(enabled);
}

}  // namespace engine
