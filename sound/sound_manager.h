#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"

// The one door through which the game plays sound. Adds two things to the audio engine: one
// background-music track that is not restarted when the same file is asked for again, and a
// record of every effect id handed out, so that a game's end or a button can silence them all.
//
// The audio engine is looked up through engine::Engine::instance() on every call and never
// kept: the manager outlives any one engine (tests make one per test). With no engine every
// call does nothing and playEffect returns AudioEngine::kInvalidId. Main thread only.
class SoundManager {
 public:
  // Created on first use and never destroyed.
  static SoundManager* getInstance();

  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Asking for the file already current (byte-for-byte) does nothing, so a screen that comes
  // back does not restart its music, nor resume it if it is paused. Another file stops the old
  // track first, then starts at the stored background volume.
  void playBackgroundMusic(const std::string& file, bool loop);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Also forgets the current file, so asking for it again starts it anew.
  void stopBackgroundMusic();
  // Kept for music started later, and set on the running music at once. Volume is 0..1.
  void setBackgroundVolume(float volume);
  // A factor on the background volume, for the music to make room for the narrator; the
  // track plays at background volume x gain, so a volume of 0 (music off) stays silent.
  void setMusicGain(float gain);
  float musicGain() const { return musicGain_; }

  // Loads the file ahead of use; whether that worked is not waited for.
  void preloadEffect(const std::string& file);
  // Starts a play and records its id (an invalid one included) for stopAllEffect. `flag` is
  // accepted for the callers that pass it and changes nothing in what is played.
  int playEffect(const std::string& file, bool loop = false, float volume = 1.0f, bool flag = false);
  void stopEffect(int id);
  // Stops every effect played since start, in the order played; ids long finished are sent
  // too, which the audio engine ignores. Plays started by a SoundAction are not among them.
  void stopAllEffect();
  // Drops the file from the audio cache, which also stops its running plays.
  void unloadEffect(const std::string& file);

  int currentMusicId() const { return musicId_; }
  float backgroundVolume() const { return backgroundVolume_; }
  const std::vector<int>& effectIds() const { return effectIds_; }

  // Back to the state of a fresh process (no music, volume 1, no effect ids, full gains); the
  // listener is told to reset too.
  void resetForTests();

  // Whoever keeps plays of its own (the narrator) is told of the plays the manager stops, the
  // files it drops (which stops their plays), and of stopAllEffect. One listener; a later one
  // replaces it.
  struct Listener {
    std::function<void(int)> stopped;
    std::function<void(const std::string&)> unloaded;
    std::function<void()> stoppedAll;
    std::function<void()> reset;
  };
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // --- Listener volumes: the family's loudness settings, one gain per group of sounds ---
  // Gains 0..1 for the spoken lines and for every other effect. Each play started afterwards
  // (playEffect and SoundAction) is scaled by its group's gain; running plays keep theirs.
  // Music keeps its own volume (setBackgroundVolume). `isVoice` tells a spoken line by its
  // file; without one every file counts as an effect.
  void setListenerVolumes(float voice, float effects);
  void setVoiceFiles(std::function<bool(const std::string&)> isVoice);
  // `volume` scaled by the gain of the group `file` belongs to.
  float listenerVolume(const std::string& file, float volume) const;

 private:
  SoundManager() = default;

  std::string musicFile_;
  int musicId_ = engine::AudioEngine::kInvalidId;
  float backgroundVolume_ = 1.0f;
  float musicGain_ = 1.0f;
  bool musicPaused_ = false;  // a paused track is not sent volume changes until it resumes
  // What the running track was last set to, so that an unchanged gain sends nothing.
  float appliedVolume_ = 1.0f;
  void applyMusicVolume();
  // Never shortened: it grows by one per effect for the life of the process.
  std::vector<int> effectIds_;
  float voiceGain_ = 1.0f, effectsGain_ = 1.0f;
  std::function<bool(const std::string&)> isVoice_;
  Listener listener_;
};
