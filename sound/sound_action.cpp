#include "sound/sound_action.h"

#include <utility>

#include "engine/core/engine.h"
#include "sound/sound_manager.h"

namespace {

engine::AudioEngine* audio() {
  engine::Engine* e = engine::Engine::instance();
  return e ? &e->getAudioEngine() : nullptr;
}

}  // namespace

SoundAction::SoundAction(std::string file, float duration)
    : ActionInterval(duration), file_(std::move(file)), self_(std::make_shared<SoundAction*>(this)) {}

engine::Ref<SoundAction> SoundAction::create(const std::string& file, float duration) {
  engine::Ref<SoundAction> action(new SoundAction(file, duration));
  if (engine::AudioEngine* a = audio()) a->preload(file, nullptr);
  return action;
}

SoundAction::~SoundAction() {
  self_.reset();
  if (engine::AudioEngine* a = audio()) a->uncache(file_);
}

engine::Ref<engine::Action> SoundAction::clone() const { return create(file_, duration_); }

void SoundAction::start(engine::Node* target) {
  // The clock and target are reset on every start so that a repeated round runs its time;
  // only the sound is kept to the first.
  ActionInterval::start(target);
  if (started_) return;
  started_ = true;
  engine::AudioEngine* a = audio();
  if (!a) return;
  std::weak_ptr<SoundAction*> weak = self_;
  const std::string file = file_;
  // The notice may run at once, inside preload(), when the file is already loaded.
  a->preload(file, [weak, file](bool ok) {
    std::shared_ptr<SoundAction*> self = weak.lock();
    if (!self || !ok) return;
    engine::AudioEngine* now = audio();
    if (now) (*self)->audioId_ = now->play(file, false, SoundManager::getInstance()->listenerVolume(file, 1.0f));
  });
}

void SoundAction::update(float /*t*/) {
  if (audioId_ == engine::AudioEngine::kInvalidId) return;
  engine::AudioEngine* a = audio();
  if (!a) return;
  const float length = a->duration(audioId_);
  if (length > 0 && length != duration_) setDuration(length);
}
