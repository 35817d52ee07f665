#pragma once

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

class SettingsMenu;

// The home screen: Learn, Play, More games and the settings fly-out, with the music and the
// title. It stays at the bottom of the scene stack for the life of the program.
class JTHomeScreen : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> createScene();
  ~JTHomeScreen() override;
  bool init();
  void pressLearnbtn();
  void pressPlaybtn();
  void onEnterTransitionDidFinish() override;
  // The back key: closes what is open, else asks before quitting (never in kiosk mode).
  void backKey();
  // Learn or Play was tapped and its screen has not come back yet: further taps on either are
  // ignored, so a double tap opens one screen, not two.
  bool isLeaving() const { return leaving_; }

 private:
  // True (and the tap forgotten) when a question or the settings opened since Learn or Play.
  bool questionOpened();
  engine::Sprite* background_ = nullptr;
  SettingsMenu* settings_ = nullptr;
  bool leaving_ = false;
};
