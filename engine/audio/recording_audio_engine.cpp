/*
 * Wraps another audio engine, logs the calls that reach it with their game time, and passes them
 * on. The log can be written as JSON or replayed to tell which plays were sounding at a given
 * moment. Each entry in plays_ holds the index of its "play" call in calls_, so the two must
 * change together. Times come from the last update(), so calls between two updates share one
 * stamp.
 */
#include "engine/audio/recording_audio_engine.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <utility>

#include "engine/audio/null_audio_engine.h"

namespace engine {

// The resolver is used only when there is no inner engine and a silent one takes its place.
RecordingAudioEngine::RecordingAudioEngine(std::unique_ptr<AudioEngine> inner, SoundPathResolver resolver)
    : inner_(inner ? std::move(inner) : std::make_unique<NullAudioEngine>(std::move(resolver))) {}

// File, loop and volume come from plays_; an id without an entry there is still logged, with those
// fields as Call leaves them.
void RecordingAudioEngine::record(const std::string& op, int id) {
  Call call;
  call.time = now_;
  call.op = op;
  call.id = id;
  auto it = plays_.find(id);
  if (it != plays_.end()) {
    call.file = it->second.file;
    call.loop = it->second.loop;
    call.volume = it->second.volume;
  }
  calls_.push_back(std::move(call));
}

int RecordingAudioEngine::play(const std::string& file, bool loop, float volume) {
  // The inner engine goes first because it hands out the id. A failed play is logged too, under
  // kInvalidId, but gets no entry in plays_.
  const int id = inner_->play(file, loop, volume);
  if (id != kInvalidId) {
    // Taken now: the inner engine forgets the length once the play is over.
    plays_[id] = {file, loop, volume, inner_->duration(id), calls_.size()};
  }
  calls_.push_back({now_, "play", file, id, loop, volume});
  return id;
}

// A call on a play that is over (or never was) changes nothing and is not recorded: the game
// stops every effect it ever played at each game's end, and recording those would grow the
// record by the number of plays so far each time.
void RecordingAudioEngine::pause(int id) {
  if (!inner_->isPlaying(id)) return;
  record("pause", id);
  inner_->pause(id);
}

void RecordingAudioEngine::resume(int id) {
  if (!inner_->isPlaying(id)) return;
  record("resume", id);
  inner_->resume(id);
}

void RecordingAudioEngine::stop(int id) {
  if (!inner_->isPlaying(id)) return;
  record("stop", id);
  inner_->stop(id);
}

void RecordingAudioEngine::setVolume(int id, float volume) {
  if (!inner_->isPlaying(id)) return;
  // Set before record(), which copies the volume from plays_; later calls on this play then carry
  // the new volume too.
  plays_[id].volume = volume;
  record("setVolume", id);
  calls_.back().volume = volume;
  inner_->setVolume(id, volume);
}

void RecordingAudioEngine::pauseAll() {
  calls_.push_back({now_, "pauseAll", "", kInvalidId, false, 0});
  inner_->pauseAll();
}

void RecordingAudioEngine::resumeAll() {
  calls_.push_back({now_, "resumeAll", "", kInvalidId, false, 0});
  inner_->resumeAll();
}

void RecordingAudioEngine::preload(const std::string& file, std::function<void(bool ok)> done) {
  // Logged first, as `done` may run inside the inner preload() and make calls of its own, which
  // belong after this one.
  calls_.push_back({now_, "preload", file, kInvalidId, false, 0});
  inner_->preload(file, std::move(done));
}

void RecordingAudioEngine::uncache(const std::string& file) {
  calls_.push_back({now_, "uncache", file, kInvalidId, false, 0});
  inner_->uncache(file);
}

float RecordingAudioEngine::duration(int id) { return inner_->duration(id); }

bool RecordingAudioEngine::isPlaying(int id) { return inner_->isPlaying(id); }

void RecordingAudioEngine::update(double now) {
  // Set before the inner update, so that calls made from its load notices carry this frame's time.
  now_ = now;
  inner_->update(now);
}

// Rebuilds the log with only the plays still alive, each as a fresh "play" at the current time,
// followed by a "pause" if it is silent now. soundingAt() reads the old log, so it must run before
// the swaps.
void RecordingAudioEngine::forget() {
  std::vector<Call> kept;
  std::map<int, PlayInfo> plays;
  const std::vector<Sounding> sounding = soundingAt(now_);
  for (const auto& [id, old] : plays_) {
    if (!inner_->isPlaying(id)) continue;
    PlayInfo info = old;
    info.callIndex = kept.size();
    kept.push_back({now_, "play", info.file, id, info.loop, info.volume});
    if (std::find(sounding.begin(), sounding.end(), Sounding{id, info.file}) == sounding.end()) {
      kept.push_back({now_, "pause", info.file, id, info.loop, info.volume});
    }
    plays[id] = info;
  }
  calls_.swap(kept);
  plays_.swap(plays);
}

// Replays each play's calls up to and including time t. A 3 s file started at 1, paused at 2 and
// resumed at 5 has heard 1 s by then, so it sounds until just before 7.
std::vector<RecordingAudioEngine::Sounding> RecordingAudioEngine::soundingAt(double t) const {
  std::vector<Sounding> out;
  for (const auto& [id, info] : plays_) {
    const Call& start = calls_[info.callIndex];
    if (start.time > t) continue;
    const bool ends = !info.loop && info.length > 0;
    double heard = 0;  // seconds of the file heard before `since`
    double since = start.time;
    bool paused = false;     // by a pause of its own
    bool suspended = false;  // by pauseAll
    bool over = false;
    for (std::size_t i = info.callIndex + 1; i < calls_.size() && !over; ++i) {
      const Call& c = calls_[i];
      // Relies on the log being in time order.
      if (c.time > t) break;
      const bool all = c.op == "pauseAll" || c.op == "resumeAll";
      // pauseAll, resumeAll and uncache carry no play id, so they are matched by operation or
      // file.
      const bool mine = all || c.id == id || (c.op == "uncache" && c.file == info.file);
      if (!mine) continue;
      const bool running = !paused && !suspended;
      if (running && ends && heard + (c.time - since) >= info.length) {
        over = true;  // ran out before this call reached it
        break;
      }
      if (c.op == "stop" || c.op == "uncache") {
        over = true;
        continue;
      }
      if (running) heard += c.time - since;
      if (c.op == "pause")
        paused = true;
      else if (c.op == "resume")
        paused = false;
      else if (c.op == "pauseAll")
        suspended = true;
      else if (c.op == "resumeAll")
        suspended = false;
      // Moves on even while silent, so paused time never counts as heard.
      since = c.time;
    }
    if (over || paused || suspended) continue;
    if (ends && heard + (t - since) >= info.length) continue;
    out.push_back({id, info.file});
  }
  return out;
}

std::string RecordingAudioEngine::toJson() const {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  // Cuts off float noise: a volume of 0.8f is written as 0.8.
  writer.SetMaxDecimalPlaces(6);
  writer.StartArray();
  for (const Call& c : calls_) {
    writer.StartObject();
    writer.Key("time");
    writer.Double(c.time);
    writer.Key("op");
    writer.String(c.op.c_str(), static_cast<rapidjson::SizeType>(c.op.size()));
    writer.Key("file");
    writer.String(c.file.c_str(), static_cast<rapidjson::SizeType>(c.file.size()));
    writer.Key("id");
    writer.Int(c.id);
    writer.Key("loop");
    writer.Bool(c.loop);
    writer.Key("volume");
    writer.Double(static_cast<double>(c.volume));
    // What the play lasts by its file (the same file name may stand for another recording).
    auto play = c.op == "play" ? plays_.find(c.id) : plays_.end();
    if (play != plays_.end()) {
      writer.Key("length");
      writer.Double(static_cast<double>(play->second.length));
    }
    writer.EndObject();
  }
  writer.EndArray();
  return buffer.GetString();
}

}  // namespace engine
