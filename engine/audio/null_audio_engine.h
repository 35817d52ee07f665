#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace engine {

// A silent audio engine. It keeps the same books as the real one: ids, a cache of loaded files
// with the same preload notices (at once when cached, from update() otherwise), and plays that
// run on the game clock for the length of their file, read from its headers. Used when no audio
// device can be opened, and under tests that step the clock by hand.
class NullAudioEngine : public AudioEngine {
 public:
  explicit NullAudioEngine(SoundPathResolver resolver);

  int play(const std::string& file, bool loop, float volume) override;
  void pause(int id) override;
  void resume(int id) override;
  void stop(int id) override;
  void setVolume(int id, float volume) override;
  void preload(const std::string& file, std::function<void(bool ok)> done) override;
  void uncache(const std::string& file) override;
  float duration(int id) override;
  bool isPlaying(int id) override;
  void update(double now) override;

 private:
  struct Play {
    std::string file;
    float length = 0;  // <= 0: unknown, the play runs until stopped
    bool loop = false;
    double played = 0;  // seconds heard before `since`
    double since = 0;   // game time of the last start or resume
    bool paused = false;
  };
  struct Notice {
    std::string file;
    std::function<void(bool)> done;
    bool cancelled = false;
  };

  // Resolves and measures the file once; false (with one warning) if it is missing.
  bool load(const std::string& file);
  bool isOver(const Play& play) const;
  Play* live(int id);

  SoundPathResolver resolver_;
  std::map<std::string, bool> loaded_;    // file -> found; absent: not loaded
  std::map<std::string, float> lengths_;  // survives uncache(): a file's length never changes
  std::vector<Notice> notices_;
  std::map<int, Play> plays_;
  int nextId_ = 1;
  double now_ = 0;
};

}  // namespace engine
