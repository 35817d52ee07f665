/*
 * Music and effects take separate paths to the audio engine. The music's volume is background
 * volume times gain, and appliedVolume_ remembers the last product so that applyMusicVolume can
 * skip needless calls. An effect is scaled once, by listenerVolume as it starts, and its id goes
 * into the list that stopAllEffect walks. Stopping or unloading an effect acts on the engine first
 * and then tells the listener, if that callback is set.
 */
#include "sound/sound_manager.h"

#include "engine/core/engine.h"

namespace {

engine::AudioEngine* audio() {
  engine::Engine* e = engine::Engine::instance();
  return e ? &e->getAudioEngine() : nullptr;
}

// Before any music was started there is no id to act on.
engine::AudioEngine* musicAudio(int id) { return id == engine::AudioEngine::kInvalidId ? nullptr : audio(); }

}  // namespace

SoundManager* SoundManager::getInstance() {
  // Never destroyed, so destructors that run at exit can still reach it.
  static SoundManager* instance = new SoundManager();
  return instance;
}

void SoundManager::playBackgroundMusic(const std::string& file, bool loop) {
  if (file == musicFile_) return;
  // Must come before the new name is stored, because stopping clears musicFile_.
  stopBackgroundMusic();
  musicFile_ = file;
  musicPaused_ = false;
  engine::AudioEngine* a = audio();
  appliedVolume_ = backgroundVolume_ * musicGain_;
  musicId_ = a ? a->play(file, loop, appliedVolume_) : engine::AudioEngine::kInvalidId;
}

void SoundManager::pauseBackgroundMusic() {
  musicPaused_ = musicId_ != engine::AudioEngine::kInvalidId;
  if (engine::AudioEngine* a = musicAudio(musicId_)) a->pause(musicId_);
}

void SoundManager::resumeBackgroundMusic() {
  // Cleared first, since applyMusicVolume sends nothing while the flag is set; a gain changed
  // during the pause thus reaches the track before it sounds again.
  musicPaused_ = false;
  applyMusicVolume();
  if (engine::AudioEngine* a = musicAudio(musicId_)) a->resume(musicId_);
}

void SoundManager::stopBackgroundMusic() {
  if (engine::AudioEngine* a = musicAudio(musicId_)) a->stop(musicId_);
  musicFile_.clear();
}

void SoundManager::setBackgroundVolume(float volume) {
  backgroundVolume_ = volume;
  appliedVolume_ = volume * musicGain_;
  if (engine::AudioEngine* a = musicAudio(musicId_)) a->setVolume(musicId_, appliedVolume_);
}

void SoundManager::setMusicGain(float gain) {
  musicGain_ = gain;
  applyMusicVolume();
}

void SoundManager::applyMusicVolume() {
  const float volume = backgroundVolume_ * musicGain_;
  // With background 0.5, a gain going from 1 to 0.5 sends 0.25; the same gain again sends nothing.
  // A paused track leaves appliedVolume_ as it was, so the difference is still seen on resume.
  if (volume == appliedVolume_ || musicPaused_) return;
  appliedVolume_ = volume;
  if (engine::AudioEngine* a = musicAudio(musicId_)) a->setVolume(musicId_, volume);
}

void SoundManager::preloadEffect(const std::string& file) {
  if (engine::AudioEngine* a = audio()) a->preload(file, nullptr);
}

int SoundManager::playEffect(const std::string& file, bool loop, float volume, bool /*flag*/) {
  engine::AudioEngine* a = audio();
  const int id = a ? a->play(file, loop, listenerVolume(file, volume)) : engine::AudioEngine::kInvalidId;
  effectIds_.push_back(id);
  return id;
}

void SoundManager::stopEffect(int id) {
  if (engine::AudioEngine* a = audio()) a->stop(id);
  if (listener_.stopped) listener_.stopped(id);
}

void SoundManager::stopAllEffect() {
  // The stopped callback must not call playEffect: the push_back could invalidate this loop's
  // iterators.
  for (int id : effectIds_) stopEffect(id);
  // The narrator's lines were among them; what it had queued must not start after.
  if (listener_.stoppedAll) listener_.stoppedAll();
}

void SoundManager::unloadEffect(const std::string& file) {
  if (engine::AudioEngine* a = audio()) a->uncache(file);
  if (listener_.unloaded) listener_.unloaded(file);
}

void SoundManager::resetForTests() {
  musicFile_.clear();
  musicId_ = engine::AudioEngine::kInvalidId;
  backgroundVolume_ = 1.0f;
  musicGain_ = 1.0f;
  musicPaused_ = false;
  appliedVolume_ = 1.0f;
  effectIds_.clear();
  if (listener_.reset) listener_.reset();
  voiceGain_ = effectsGain_ = 1.0f;
  isVoice_ = nullptr;
}

// --- Listener volumes ---

void SoundManager::setListenerVolumes(float voice, float effects) {
  voiceGain_ = voice;
  effectsGain_ = effects;
}

void SoundManager::setVoiceFiles(std::function<bool(const std::string&)> isVoice) { isVoice_ = std::move(isVoice); }

float SoundManager::listenerVolume(const std::string& file, float volume) const {
  // An empty isVoice_ is tested before the call because calling it would throw. A voice file at
  // volume 0.8 with voice gain 0.5 plays at 0.4.
  return volume * (isVoice_ && isVoice_(file) ? voiceGain_ : effectsGain_);
}
