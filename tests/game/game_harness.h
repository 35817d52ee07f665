#pragma once

// The real engine headless with the built asset folder and a recording audio engine, so a test
// can assert what was heard and when.

#include <filesystem>
#include <string>

#include "app/game_application.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/audio/sound_file_length.h"
#include "engine/core/file_utils.h"
#include "engine/scene/scene.h"
#include "headless.h"
#include "sound/narrator.h"
#include "sound/sound_manager.h"

namespace testing_support {

// Where a node's anchor point is on the screen.
inline engine::Vec2 worldOf(const engine::Node* n) {
  return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

inline engine::SoundPathResolver engineResolver() {
  return [](const std::string& file) {
    engine::Engine* e = engine::Engine::instance();
    return e ? e->getFileUtils().fullPathForFilename(file) : std::string();
  };
}

// The centre of a node's box in world points: where a finger taps it.
inline engine::Vec2 centre(const engine::Node* n) {
  engine::Rect b = n->getWorldBoundingBox();
  return {b.midX(), b.midY()};
}

// The layer of a screen's scene (its first child) as a T, or null.
template <class T>
T* layerOf(engine::Scene* scene) {
  if (!scene || scene->getChildren().empty()) return nullptr;
  return dynamic_cast<T*>(scene->getChildren().front().get());
}

class GameHarness {
 public:
  // A window of `width` x `height` pixels; the visible height is always 768 points.
  explicit GameHarness(int width = 1363, int height = 768)
      : audio(nullptr, engineResolver()), h(&audio, width, height) {
    h.eng->getFileUtils().setDefaultRoot(std::filesystem::path(JT_RESOURCES_DIR).parent_path().string());
    SoundManager::getInstance()->resetForTests();
  }
  // The asset folder as the game adds it at launch.
  void addAssets() { GameApplication::addAssets(*h.eng); }

  int playsOf(const std::string& file) const {
    int n = 0;
    for (auto& c : audio.calls())
      if (c.op == "play" && c.file == file) ++n;
    return n;
  }
  // Plays of `file` started at game time `since` or later.
  int playsSince(const std::string& file, double since) const {
    int n = 0;
    for (auto& c : audio.calls())
      if (c.op == "play" && c.file == file && c.time >= since - 1e-6) ++n;
    return n;
  }
  // The first play of `file` at game time `since` or later; -1 if none.
  double firstPlaySince(const std::string& file, double since) const {
    for (auto& c : audio.calls())
      if (c.op == "play" && c.file == file && c.time >= since - 1e-6) return c.time;
    return -1;
  }
  double now() const { return h.eng->getTime(); }
  // The length of a sound of the asset folder, read from the file: how long the narrator speaks.
  double lengthOf(const std::string& file) const {
    return engine::soundFileLength(h.eng->getFileUtils().fullPathForFilename(file));
  }

  // A new game of type T on the screen, its scene applied: run as the first scene, pushed over
  // the running one (as the info page or the home screen push it), or put in its place.
  template <class T>
  T* startGame(bool replace = false) {
    engine::Ref<engine::Scene> scene = T::createScene();
    if (!scene) return nullptr;
    if (!h.eng->getRunningScene()) {
      h.run(scene);
    } else {
      if (replace) {
        h.eng->replaceScene(scene);
      } else {
        h.eng->pushScene(scene);
      }
      h.eng->tick(0);
    }
    return dynamic_cast<T*>(scene->getChildren().front().get());
  }

  // A new game over a home scene made for it: pushed on it, or put in place of the game that
  // is already over it.
  template <class T>
  T* startGameOverHome() {
    if (!h.eng->getRunningScene()) h.run(engine::Scene::create());
    return startGame<T>(/*replace=*/h.eng->sceneStackDepth() > 1);
  }

  double firstPlay(const std::string& file) const {
    for (auto& c : audio.calls())
      if (c.op == "play" && c.file == file) return c.time;
    return -1;
  }
  // Steps the clock until the narrator has nothing to say (at most `most` seconds).
  void untilQuiet(double most = 6.0) {
    for (int i = 0; i < static_cast<int>(most * 60) && Narrator::getInstance()->isBusy(); ++i) h.frames(1);
  }

  bool soundingNow(const std::string& file) const {
    for (auto& s : audio.soundingAt(audio.now()))
      if (s.file == file) return true;
    return false;
  }
  // Plays since `since` (game time) of the files whose path starts with `prefix`
  // ("sfx/baker/error_": every correction).
  int playsStartingWith(const std::string& prefix, double since) const {
    int n = 0;
    for (auto& c : audio.calls())
      if (c.op == "play" && c.file.rfind(prefix, 0) == 0 && c.time >= since - 1e-6) ++n;
    return n;
  }

  // A finger `id` put down at `from`, moved to `to` over six frames and lifted there.
  void drag(engine::Vec2 from, engine::Vec2 to, int id = 0) {
    h.eng->touchBegan(id, from);
    for (int i = 1; i <= 6; ++i) {
      h.frames(1);
      h.eng->touchMoved(id, from + (to - from) * (static_cast<float>(i) / 6));
    }
    h.eng->touchEnded(id, to);
  }
  // The same from the item's anchor point.
  void drag(const engine::Node* item, engine::Vec2 to, int id = 0) { drag(worldOf(item), to, id); }

  engine::RecordingAudioEngine audio;
  Headless h;
};

}  // namespace testing_support
