#pragma once

#include <memory>
#include <string>

#include "engine/action/action.h"
#include "engine/audio/audio_engine.h"

namespace engine {
class Node;
}

// A timed action that plays one sound file when its turn comes in a sequence or a spawn.
//
// The sound lives as long as the action: destroying the action drops its file from the audio
// cache, which stops every running play of that file (one started through SoundManager
// included). So stopping the node's actions, or the end and release of the sequence that holds
// it, cuts a line that runs longer than the rest of its sequence.
//
// Timing: each advance takes the play's length, once known, as the duration. Run alone the
// action lasts as long as its sound; inside a sequence or spawn the enclosing action has fixed
// each part's share when it started, so the created duration holds whatever the sound's length.
//
// The play goes straight to the audio engine, not through SoundManager, so
// SoundManager::stopAllEffect leaves it alone.
class SoundAction : public engine::ActionInterval {
 public:
  // Preloads the file (without waiting for the result). Duration in seconds.
  static engine::Ref<SoundAction> create(const std::string& file, float duration);
  ~SoundAction() override;

  // Same file, current duration; a fresh action that has not played.
  engine::Ref<engine::Action> clone() const override;
  // Only the first start asks for the sound; later ones (a repeated sequence) are silent.
  void start(engine::Node* target) override;
  void update(float t) override;

  const std::string& getFile() const { return file_; }
  bool hasStarted() const { return started_; }

 private:
  SoundAction(std::string file, float duration);

  std::string file_;
  int audioId_ = engine::AudioEngine::kInvalidId;
  bool started_ = false;
  // The load notice may come after the action is gone; it holds only a weak handle to this.
  std::shared_ptr<SoundAction*> self_;
};
