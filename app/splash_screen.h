#pragma once

#include "engine/scene/scene.h"

// The maker's logo on white for two seconds, then the home screen.
class SplashScreen : public engine::Layer {
 public:
  static engine::Ref<engine::Scene> scene();
  bool init();
  void onEnterTransitionDidFinish() override;
  void goToHomeScreen();
};
