#pragma once

#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/menu_item.h"

// The home screen's settings fly-out: a button in the bottom-left corner that opens a small
// panel with the music switch and the contact entry. While the panel is open the screen is
// dimmed, and a tap outside the panel closes it (and still reaches what lies below).
class SettingsMenu : public engine::ColorLayer {
 public:
  static engine::Ref<SettingsMenu> create();
  ~SettingsMenu() override;
  bool init();

  void showOrHideSettingsMenu();
  void showSettingsMenuAtPosition(engine::Vec2 position);
  void hideSettingsMenu();
  static bool isMusicOff();
  void setMusicOff(bool off);
  void toggleMusic();
  void contactUs();

  bool isOpen() const { return panel_ != nullptr; }
  engine::Button* getSettingsButton() const { return settingsButton_; }
  engine::MenuItemToggle* getMusicToggle() const { return musicToggle_; }

 private:
  engine::Sprite* panel_ = nullptr;
  engine::MenuItemToggle* musicToggle_ = nullptr;
  engine::Button* settingsButton_ = nullptr;
  engine::Ref<engine::TouchListener> touchListener_;
};
