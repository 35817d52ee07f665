#include "app/mini_games.h"

#include <cstdlib>
#include <utility>

#include "engine/action/action.h"
#include "engine/core/engine.h"
#include "engine/core/store.h"
#include "engine/scene/texture_cache.h"

namespace {

std::map<std::string, MiniGames::SceneFactory>& registry() {
  // Function-local so that games may register from static initialisers in any order.
  static auto* games = new std::map<std::string, MiniGames::SceneFactory>();
  return *games;
}

int cRand() { return std::rand(); }

}  // namespace

MiniGames* MiniGames::getInstance() {
  static MiniGames* instance = [] {
    auto* m = new MiniGames();
    m->reset();
    return m;
  }();
  return instance;
}

MiniGames::MiniGames() : random_(cRand) {}

void MiniGames::registerGame(const std::string& name, SceneFactory factory) {
  if (factory) {
    registry()[name] = std::move(factory);
  } else {
    registry().erase(name);
  }
}

bool MiniGames::isRegistered(const std::string& name) { return registry().count(name) > 0; }

engine::Ref<engine::Scene> MiniGames::createScene(const std::string& name) {
  auto it = registry().find(name);
  if (it == registry().end()) return nullptr;
  // Copied: building a scene may register or unregister games.
  const SceneFactory build = it->second;
  return build();
}

std::map<std::string, MiniGames::SceneFactory> MiniGames::swapRegistryForTests(
    std::map<std::string, SceneFactory> games) {
  std::swap(registry(), games);
  return games;
}

void MiniGames::setRandomSource(RandomSource source) { random_ = source ? std::move(source) : RandomSource(cRand); }

void MiniGames::reset() {
  names_ = helperNames();
  for (std::size_t i = 1; i < names_.size(); ++i) {
    const int span = static_cast<int>(i) + 1;
    int j = random_() % span;
    if (j < 0) j += span;  // rand() never draws below zero; an injected source might
    if (j != static_cast<int>(i)) std::swap(names_[i], names_[static_cast<std::size_t>(j)]);
  }
  preloadNext();
}

void MiniGames::preloadNext() const {
  // The next game's pictures are decoded while this one plays, so that building its scene at
  // the fade does not stall a frame. The picture cache keeps this game's own batch meanwhile.
  engine::Engine* e = engine::Engine::instance();
  if (!e) return;
  for (const std::string& name : names_) {
    if (!isRegistered(name)) continue;
    // The helper's info page shares the folder; a game never shows its pictures (a full-screen
    // background among them), so they are not loaded for it.
    e->getTextureCache().preloadFolder("images/" + name + "/", [](const std::string& file) {
      const std::string base = file.substr(file.rfind('/') + 1);
      return base.rfind("info_", 0) != 0 && base.find("_info_bg.") == std::string::npos;
    });
    return;
  }
}

engine::Ref<engine::Scene> MiniGames::getNextGame() {
  for (std::size_t tries = 0; tries < names_.size(); ++tries) {
    const std::string name = names_.front();
    names_.erase(names_.begin());
    names_.push_back(name);
    if (!isRegistered(name)) continue;
    engine::Ref<engine::Scene> scene = createScene(name);
    if (engine::Engine* e = engine::Engine::instance()) {
      e->getStore().setBool(kPlayModeKey, true);
      e->getStore().flush();
    }
    if (!scene) {
      preloadNext();
      return scene;
    }
    // Not before this game's play field is up: its set-up runs as its entry ends and takes the
    // pictures loaded for it, and the next game's loads must not share those frames. One frame
    // after the entry is over, then.
    engine::Scene* built = scene.get();
    scene->setOnEnterTransitionDidFinishCallback(
        [built] { built->runAction(engine::CallFunc::create([] { getInstance()->preloadNext(); })); });
    return scene;
  }
  return nullptr;
}
