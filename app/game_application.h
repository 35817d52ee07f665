#pragma once

#include <string>

#include "engine/core/application.h"

// The application object: sets the view up, starts the splash, and stops and restarts the frame
// loop, and the sound with it, when the app goes to the background and comes back.
class GameApplication : public engine::Application {
 public:
  // `startGame`: a helper key whose game opens at once over the home screen, in learn mode.
  explicit GameApplication(std::string startGame = "") : startGame_(std::move(startGame)) {}
  engine::AppConfig config() const override;
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

 private:
  std::string startGame_;
};
