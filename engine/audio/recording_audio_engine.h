#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

namespace engine {

// Wraps another audio engine and records every call made to it, stamped with the game clock of
// the last update(). The record answers "what was sounding at game time T" and is what the
// automation command `sounds FILE` writes. Without an inner engine it plays silently on the
// game clock, each play lasting the length of its file as read from the file itself.
class RecordingAudioEngine : public AudioEngine {
 public:
  struct Call {
    double time = 0;
    // "play", "pause", "resume", "stop", "setVolume", "preload", "uncache", "pauseAll",
    // "resumeAll"
    std::string op;
    // For an operation on an id: the file and loop flag of that play (empty, false if the id
    // was never given out) and, but for setVolume, the volume it was last set to.
    std::string file;
    int id = kInvalidId;
    bool loop = false;
    float volume = 0;
  };
  struct Sounding {
    int id = kInvalidId;
    std::string file;
    bool operator==(const Sounding&) const = default;
  };

  RecordingAudioEngine(std::unique_ptr<AudioEngine> inner, SoundPathResolver resolver);

  int play(const std::string& file, bool loop, float volume) override;
  void pause(int id) override;
  void resume(int id) override;
  void stop(int id) override;
  void setVolume(int id, float volume) override;
  void preload(const std::string& file, std::function<void(bool ok)> done) override;
  void uncache(const std::string& file) override;
  float duration(int id) override;
  bool isPlaying(int id) override;
  void pauseAll() override;
  void resumeAll() override;
  void update(double now) override;
  void settleLoads() override { inner_->settleLoads(); }

  const std::vector<Call>& calls() const { return calls_; }
  // Drops the record so far. Each play still running stays in it, as a play started now (with
  // its id, file, loop flag and volume; paused again at once if it was paused), so later calls
  // on it and soundingAt still know it.
  void forget();
  // Plays audible at game time `t` by the record (started at or before t; not stopped, paused,
  // dropped with their file or run to their end by then), in the order they were started.
  // A play whose length is unknown lasts until it is stopped.
  std::vector<Sounding> soundingAt(double t) const;
  // The record as a JSON array of {time, op, file, id, loop, volume}, plays with their length.
  std::string toJson() const;
  double now() const { return now_; }

 private:
  struct PlayInfo {
    std::string file;
    bool loop = false;
    float volume = 0;
    float length = 0;
    std::size_t callIndex = 0;  // index of its "play" call
  };
  void record(const std::string& op, int id);

  std::unique_ptr<AudioEngine> inner_;
  std::vector<Call> calls_;
  std::map<int, PlayInfo> plays_;
  double now_ = 0;
};

}  // namespace engine
