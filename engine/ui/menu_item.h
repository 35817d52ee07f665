#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/sprite.h"

namespace engine {

// An entry of a Menu. The menu does the touch handling: it selects the item a touch begins on,
// unselects it when the touch moves off, and activates it when the touch ends on it.
class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem*)>;

  // Calls the call-back, if the item is enabled.
  virtual void activate();
  // The pressed look on and off.
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  void setCallback(Callback fn) { callback_ = std::move(fn); }

 protected:
  MenuItem();

 private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

// A picture item: the normal picture, the selected one while pressed, the disabled one (if any)
// while disabled. Its content size is the normal picture's; its anchor is the middle.
class MenuItemImage : public MenuItem {
 public:
  static Ref<MenuItemImage> create(const std::string& normal, const std::string& selected, Callback callback = nullptr);
  static Ref<MenuItemImage> create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                   Callback callback);
  MenuItemImage();

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;
  void setColor(Color3B color) override;
  std::string automationPicture() const override;

  Sprite* getSelectedImage() const { return selectedImage_.get(); }
  // The picture being drawn now.
  Sprite* getShownImage() const;

 private:
  void refreshLook();

  Ref<Sprite> normalImage_, selectedImage_, disabledImage_;
};

// An item of several states, each shown by one sub-item. Activating it moves to the next state
// first (wrapping around) and then calls the call-back, so the call-back reads the new state.
class MenuItemToggle : public MenuItem {
 public:
  static Ref<MenuItemToggle> create(Callback callback, const std::vector<Ref<MenuItem>>& items);
  MenuItemToggle();

  void addSubItem(const Ref<MenuItem>& item);
  // Shows the state `index` (ignored when out of range); the call-back is not called.
  void setSelectedIndex(unsigned index);
  unsigned getSelectedIndex() const { return index_; }
  MenuItem* getSelectedItem() const;

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  std::vector<Ref<MenuItem>> items_;
  unsigned index_ = 0;
};

}  // namespace engine
