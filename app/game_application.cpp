#include "app/game_application.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "app/family_settings.h"
#include "app/jt_home_screen.h"
#include "app/mini_games.h"
#include "app/splash_screen.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/core/store.h"
#include "engine/scene/texture_cache.h"
#include "framework/jt_layer.h"
#include "framework/play_mode.h"

using namespace engine;

void registerBuiltGames();

namespace {
const char* kAssetFolder = "JobtownResources";
}  // namespace

engine::AppConfig GameApplication::config() const {
  engine::AppConfig c;
  c.title = "Jobtown";
  c.designSize = {1363, 768};
  c.organisation = "KestrelApps";
  c.name = "Jobtown";
  c.assetFolder = kAssetFolder;
  return c;
}

void GameApplication::initGLContextAttrs() {
  // 8 bits of red, green, blue and alpha, 24 of depth, 8 of stencil: the platform's window asks
  // for exactly these.
}

void GameApplication::addAssets(Engine& e) {
  e.getFileUtils().addSearchPath(kAssetFolder);
  // Backgrounds are laid out at the design size, and the asset build continues their sides so
  // that screens wider than it (up to 21:9) show picture, not black, at the edges.
  e.getTextureCache().setBleedRule([](const std::string& file, int width, int height) {
    auto endsWith = [&](const char* tail) {
      const std::string t(tail);
      return file.size() >= t.size() && file.compare(file.size() - t.size(), t.size(), t) == 0;
    };
    const bool background = endsWith("_bg.png") || endsWith("_bg.jpg");
    return background && height == 768 && width > 1363 ? (width - 1363) / 2 : 0;
  });
}

bool GameApplication::applicationDidFinishLaunching() {
  Engine* e = Engine::instance();
  if (!e) return false;
  e->setDisplayStats(false);
  e->setAnimationInterval(1.0 / 60);
  e->setDesignResolution(config().designSize, ResolutionPolicy::FixedHeight);
  addAssets(*e);
  // Without its assets the game would start on a blank screen that no tap can leave.
  const std::string assets = e->getFileUtils().getSearchPaths().back();
  std::error_code ec;
  if (!std::filesystem::is_directory(assets, ec) || std::filesystem::is_empty(assets, ec)) {
    logWarning("the asset folder " + assets + " is missing or empty: the game cannot start");
    return false;
  }
  // A seeded run (a replay) was seeded by its host before the first screen was made.
  if (!e->isRandomSeeded()) std::srand(static_cast<unsigned>(std::time(nullptr)));
  FamilySettings::apply();

  registerBuiltGames();
  JTLayer::setNextGameProvider([] { return MiniGames::getInstance()->fadeToNextGame(); });

  if (startGame_.empty()) {
    e->runWithScene(SplashScreen::scene());
    return true;
  }
  // Straight to one game over the home screen, in learn mode, so it pops back when it ends.
  Ref<Scene> game = MiniGames::getInstance()->createScene(startGame_);
  if (!game) {
    logWarning("no game named " + startGame_);
    return false;
  }
  e->runWithScene(JTHomeScreen::createScene());
  e->getStore().setBool(kPlayModeKey, false);
  e->getStore().flush();
  e->pushScene(game);
  return true;
}

// Sound stops with the picture: a voice or the music playing on behind a minimised window
// would talk about a screen nobody sees. What was playing carries on where it stopped.
void GameApplication::applicationDidEnterBackground() {
  Engine* e = Engine::instance();
  e->stopAnimation();
  e->getAudioEngine().pauseAll();
}

void GameApplication::applicationWillEnterForeground() {
  Engine* e = Engine::instance();
  e->getAudioEngine().resumeAll();
  e->startAnimation();
}
