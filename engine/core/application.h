#pragma once

#include "engine/core/app_config.h"

namespace engine {

// The game's application object, called by the platform at the moments of the app's life.
class Application {
 public:
  virtual ~Application() = default;
  // Asked before the window is made (the engine does not exist yet).
  virtual AppConfig config() const { return {}; }
  // Before the drawing surface is made.
  virtual void initGLContextAttrs() {}
  // The engine and its view exist; the game starts its first scene. False aborts the start.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
