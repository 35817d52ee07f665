#pragma once

#include <string>

#include "engine/core/application.h"

namespace engine {
class Engine;
}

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

  // The asset folder as the game reads it: appended to the search paths, its backgrounds drawn
  // with their wide-screen sides. At launch (and by tests that build screens without launching).
  static void addAssets(engine::Engine& e);

 private:
  std::string startGame_;
};
