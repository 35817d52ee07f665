#pragma once

#include <array>

#include "app/family_settings.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/menu_item.h"

// The home screen's settings fly-out: a button in the bottom-left corner that opens, once an
// adult has passed the parental gate, a small panel with the music switch and the contact
// entry, and beside it the family settings: music, voice and effects loudness, kiosk mode and
// click-to-carry. While the panels are open the screen is dimmed, and a tap outside them closes
// them (and still reaches what lies below).
class SettingsMenu : public engine::ColorLayer {
 public:
  static engine::Ref<SettingsMenu> create();
  ~SettingsMenu() override;
  bool init();

  // Opens through the parental gate; closes at once.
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

  // The family panel, while open: per channel its mute icon and its level pips (1..kMaxLevel),
  // and the two mode switches.
  void setVolumeLevel(FamilySettings::Channel channel, int level);
  void toggleKiosk();
  void toggleClickToCarry();
  engine::Button* getVolumeIcon(FamilySettings::Channel c) const { return rows_[index(c)].icon; }
  engine::Button* getVolumePip(FamilySettings::Channel c, int level) const { return rows_[index(c)].pips[level - 1]; }
  engine::Button* getKioskSwitch() const { return kioskSwitch_; }

 private:
  struct VolumeRow {
    engine::Button* icon = nullptr;
    std::array<engine::Button*, FamilySettings::kMaxLevel> pips{};
  };
  static size_t index(FamilySettings::Channel c) { return static_cast<size_t>(c); }
  void addFamilyPanel(engine::Sprite* panel);
  void showFamilySettings();
  bool insidePanels(engine::Vec2 world) const;

  engine::Sprite* panel_ = nullptr;
  engine::Sprite* familyPanel_ = nullptr;
  std::array<VolumeRow, 3> rows_{};
  engine::Button* kioskSwitch_ = nullptr;
  engine::Button* carrySwitch_ = nullptr;
  engine::MenuItemToggle* musicToggle_ = nullptr;
  engine::Button* settingsButton_ = nullptr;
  engine::Ref<engine::TouchListener> touchListener_;
};
