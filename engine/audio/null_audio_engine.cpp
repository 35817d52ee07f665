/*
 * Simulates playback by arithmetic on a clock that the caller feeds: a play is a start time plus
 * the seconds already heard, and it is over once that sum reaches the file's length. Time moves
 * only in update(), which also retires finished plays and answers queued preloads. Between updates
 * pause(), resume() and the queries look plays up through live(), so they agree on when one has
 * ended.
 */
#include "engine/audio/null_audio_engine.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/audio/sound_file_length.h"
#include "engine/base/log.h"

namespace engine {

NullAudioEngine::NullAudioEngine(SoundPathResolver resolver) : resolver_(std::move(resolver)) {}

bool NullAudioEngine::load(const std::string& file) {
  auto it = loaded_.find(file);
  if (it != loaded_.end()) return it->second;
  // Without a resolver the name itself is the path. Found or missing, the answer is kept until
  // uncache(), so asking again does not go to the disk.
  const std::string path = resolver_ ? resolver_(file) : file;
  std::error_code error;
  const bool found = !path.empty() && std::filesystem::is_regular_file(path, error);
  if (found && !lengths_.count(file)) lengths_[file] = soundFileLength(path);
  if (!found) logWarningOnce("sound-missing:" + file, "sound file not found: " + file);
  loaded_[file] = found;
  return found;
}

bool NullAudioEngine::isOver(const Play& p) const {
  if (p.loop || p.length <= 0) return false;
  // A play started at 10 and paused at 12 has `played` = 2 and stops counting; resumed at 20, it
  // has heard 2 + 1 = 3 seconds at 21.
  const double heard = p.played + (p.paused ? 0.0 : now_ - p.since);
  return heard >= p.length;
}

NullAudioEngine::Play* NullAudioEngine::live(int id) {
  auto it = plays_.find(id);
  if (it == plays_.end()) return nullptr;
  if (isOver(it->second)) {
    plays_.erase(it);
    return nullptr;
  }
  return &it->second;
}

int NullAudioEngine::play(const std::string& file, bool loop, float /*volume*/) {
  if (!load(file)) return kInvalidId;
  Play p;
  p.file = file;
  p.length = lengths_[file];
  p.loop = loop;
  p.since = now_;
  // Ids are spent only on plays that start, as a failed load has returned above.
  const int id = nextId_++;
  plays_[id] = std::move(p);
  return id;
}

void NullAudioEngine::pause(int id) {
  Play* p = live(id);
  if (!p || p->paused) return;
  p->played += now_ - p->since;
  p->paused = true;
}

void NullAudioEngine::resume(int id) {
  Play* p = live(id);
  if (!p || !p->paused) return;
  p->paused = false;
  p->since = now_;
}

void NullAudioEngine::stop(int id) { plays_.erase(id); }

void NullAudioEngine::setVolume(int /*id*/, float /*volume*/) {}

void NullAudioEngine::preload(const std::string& file, std::function<void(bool ok)> done) {
  auto it = loaded_.find(file);
  if (it != loaded_.end()) {
    if (done) done(it->second);
    return;
  }
  notices_.push_back({file, std::move(done), false});
}

void NullAudioEngine::uncache(const std::string& file) {
  loaded_.erase(file);
  for (Notice& n : notices_) {
    if (n.file == file) n.cancelled = true;
  }
  for (auto it = plays_.begin(); it != plays_.end();) {
    it = it->second.file == file ? plays_.erase(it) : std::next(it);
  }
}

float NullAudioEngine::duration(int id) {
  const Play* p = live(id);
  return p ? p->length : 0.0f;
}

bool NullAudioEngine::isPlaying(int id) { return live(id) != nullptr; }

void NullAudioEngine::update(double now) {
  // The clock moves first, so plays that end by `now` are gone before a notice can ask about them.
  now_ = now;
  for (auto it = plays_.begin(); it != plays_.end();) {
    it = isOver(it->second) ? plays_.erase(it) : std::next(it);
  }
  // A notice may preload again; what it adds waits for the next frame.
  std::vector<Notice> due;
  due.swap(notices_);
  for (Notice& n : due) {
    const bool ok = !n.cancelled && load(n.file);
    if (n.done) n.done(ok);
  }
}

}  // namespace engine
