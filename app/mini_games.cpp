#include "app/mini_games.h"

#include <cstdlib>
#include <utility>

#include "app/next_game_fade.h"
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
  for (const std::string& name : names_) {
    if (!isRegistered(name)) continue;
    preloadGame(name);
    return;
  }
}

void MiniGames::preloadGame(const std::string& name) {
  // The game's pictures are decoded before its scene is built, so that building it does not
  // stall a frame.
  engine::Engine* e = engine::Engine::instance();
  if (!e) return;
  engine::TextureCache& cache = e->getTextureCache();
  // Asked again for the same game (the home screen shown once more), what is loaded stays.
  static std::string last;
  if (name != last) cache.forgetPreloaded();
  last = name;
  // The helper's info page shares the folder; a game never shows its pictures (a full-screen
  // background among them), so they are not loaded for it.
  cache.preloadFolder("images/" + name + "/", [](const std::string& file) {
    const std::string base = file.substr(file.rfind('/') + 1);
    return base.rfind("info_", 0) != 0 && base.find("_info_bg.") == std::string::npos;
  });
}

std::string MiniGames::takeNext() {
  for (std::size_t tries = 0; tries < names_.size(); ++tries) {
    const std::string name = names_.front();
    names_.erase(names_.begin());
    names_.push_back(name);
    if (!isRegistered(name)) continue;
    if (engine::Engine* e = engine::Engine::instance()) {
      e->getStore().setBool(kPlayModeKey, true);
      e->getStore().flush();
    }
    return name;
  }
  return {};
}

engine::Ref<engine::Scene> MiniGames::getNextGame() {
  const std::string name = takeNext();
  if (name.empty()) return nullptr;
  engine::Ref<engine::Scene> scene = createScene(name);
  if (!scene) preloadNext();
  return scene;
}

engine::Ref<engine::Scene> MiniGames::fadeToNextGame() {
  const std::string name = takeNext();
  if (name.empty()) return nullptr;
  return NextGameFade::create(
      1.0f, [name] { preloadGame(name); }, [name] { return createScene(name); }, engine::Color3B::white());
}
