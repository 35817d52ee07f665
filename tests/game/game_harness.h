#pragma once

// The real engine headless with the built asset folder and a recording audio engine, so a test
// can assert what was heard and when.

#include <filesystem>
#include <string>

#include "app/game_application.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/core/file_utils.h"
#include "headless.h"
#include "sound/sound_manager.h"

namespace testing_support {

inline engine::SoundPathResolver engineResolver() {
  return [](const std::string& file) {
    engine::Engine* e = engine::Engine::instance();
    return e ? e->getFileUtils().fullPathForFilename(file) : std::string();
  };
}

class GameHarness {
 public:
  GameHarness() : audio(nullptr, engineResolver()), h(&audio) {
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
  double firstPlay(const std::string& file) const {
    for (auto& c : audio.calls())
      if (c.op == "play" && c.file == file) return c.time;
    return -1;
  }
  bool soundingNow(const std::string& file) const {
    for (auto& s : audio.soundingAt(audio.now()))
      if (s.file == file) return true;
    return false;
  }

  engine::RecordingAudioEngine audio;
  Headless h;
};

}  // namespace testing_support
