#pragma once

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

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
  // Learn or Play was tapped and its screen has not come back yet: further taps on either are
  // ignored, so a double tap opens one screen, not two.
  bool isLeaving() const { return leaving_; }

 private:
  engine::Sprite* background_ = nullptr;
  bool leaving_ = false;
};
