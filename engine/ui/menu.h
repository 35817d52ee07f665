#pragma once

#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/widget.h"

namespace engine {

// A node that holds menu items and does their touch handling with one swallowing listener bound
// to itself. A touch that begins on an enabled, shown item selects it; moving onto another item
// selects that one instead and moving off all items unselects; ending on the selected item
// activates it. Its content size is the visible size unless set; its position places its
// bottom-left corner (the anchor is not honoured unless asked); opacity cascades to the items.
class Menu : public Node {
 public:
  static Ref<Menu> create(const std::vector<Ref<MenuItem>>& items = {});
  Menu();

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // The item that a touch is holding now, or null.
  MenuItem* getSelectedItem() const { return selectedItem_.get(); }

  void removeChild(Node* child, bool cleanup = true) override;

 private:
  MenuItem* itemForTouch(Vec2 world) const;
  template <class T>
  friend Ref<TouchListener> listenToTouches(T* owner);
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled(Touch* touch);

  Ref<TouchListener> listener_;
  Ref<MenuItem> selectedItem_;
  int touchId_ = -1;
  bool enabled_ = true;
};

}  // namespace engine
