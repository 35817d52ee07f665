#pragma once

#include <functional>
#include <string>

namespace engine {

// Turns a sound file name as the game writes it ("sfx/baker/game_intro.mp3") into a path that
// can be opened, or an empty string when no search path holds the file.
using SoundPathResolver = std::function<std::string(const std::string& file)>;

// Everything the game asks of sound. Each play of a file has its own id; ids are never reused,
// so an id kept after its play ended can be passed to any operation and is ignored.
// Main thread only.
class AudioEngine {
 public:
  static constexpr int kInvalidId = -1;

  virtual ~AudioEngine() = default;

  // Starts a play of `file` (resolved through the resolver given at construction). Volume is
  // 0..1. Returns a new id, never reused; kInvalidId if the file cannot be played (a missing or
  // undecodable file warns once, naming it).
  virtual int play(const std::string& file, bool loop, float volume) = 0;
  virtual void pause(int id) = 0;  // a stale or invalid id is ignored, here and below
  virtual void resume(int id) = 0;
  virtual void stop(int id) = 0;
  virtual void setVolume(int id, float volume) = 0;
  // Loads `file` ahead of use. `done(ok)` (may be empty) runs on the main thread: at once inside
  // preload() when the file's load has already settled, otherwise later from update(). A load
  // cancelled by uncache() before it settled reports false.
  virtual void preload(const std::string& file, std::function<void(bool ok)> done) = 0;
  // Drops the file from the cache and stops every running play of it.
  virtual void uncache(const std::string& file) = 0;
  // Length in seconds of the file played by `id`; <= 0 if unknown (stale id, not loaded yet).
  virtual float duration(int id) = 0;
  // True while the play is running or paused; false once it ended, was stopped, or never was.
  virtual bool isPlaying(int id) = 0;
  // Pauses every play that is running, as when the app goes to the background, and resumeAll()
  // resumes exactly those: a play paused on its own before stays paused. An engine on the game
  // clock has nothing to do, as its clock stops with the frame loop.
  virtual void pauseAll() {}
  virtual void resumeAll() {}
  // Called once per frame on the main thread with the game clock (seconds since start).
  virtual void update(double now) = 0;
  // Waits until every load asked for so far has finished, so that the next update() delivers
  // its notice. A run on a hand-stepped clock calls it before each frame: its game time runs far
  // ahead of the real time a decode takes.
  virtual void settleLoads() {}
};

}  // namespace engine
