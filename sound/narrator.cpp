#include "sound/narrator.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/file_utils.h"
#include "engine/scene/node.h"
#include "sound/sound_manager.h"

using engine::Engine;

namespace {

// An instruction asked for in the same frame as an answer belongs to the same move: it follows
// the answer instead of being cut by it.
constexpr double kSameMove = 0.5 / 60;
// A line in its last frame or so is let finish: the next one follows it, a frame later at most,
// instead of clipping its last syllable.
constexpr double kLetFinish = 1.5 / 60;
const char* const kClockKey = "narrator";

engine::AudioEngine* audio() {
  Engine* e = Engine::instance();
  return e ? &e->getAudioEngine() : nullptr;
}

}  // namespace

Narrator* Narrator::getInstance() {
  static Narrator* instance = [] {
    auto* n = new Narrator();
    // The sound manager tells what it stops or drops; it knows nothing of the narrator itself.
    SoundManager::getInstance()->setListener({
        .stopped = [n](int id) { n->noteStopped(id); },
        .unloaded = [n](const std::string& file) { n->noteUnloaded(file); },
        .stoppedAll = [n] { n->forgetQueue(); },
        .reset = [n] { n->resetForTests(); },
    });
    return n;
  }();
  return instance;
}

double Narrator::now() const {
  Engine* e = Engine::instance();
  return e ? e->getTime() : 0.0;
}

bool Narrator::currentOver() const {
  if (current_.id == 0) return true;
  engine::AudioEngine* a = audio();
  if (!a || current_.audioId == engine::AudioEngine::kInvalidId || current_.cut) return true;
  // By the game clock alone while the length is known: the mixer runs on the wall clock, which
  // a hand-stepped run (faster or, on a busy machine, slower than real time) does not follow.
  // A stop from outside reaches the line through noteStopped.
  if (current_.end > current_.start) return now() + 1e-6 >= current_.end;
  return !a->isPlaying(current_.audioId);
}

bool Narrator::isSpeaking() const { return !currentOver(); }

std::string Narrator::wordsOf(const std::string& file) {
  Engine* e = Engine::instance();
  if (!e) return {};
  if (wordsFor_ != e || words_.empty()) {
    wordsFor_ = e;
    words_.clear();
    // Columns: path, kind, duration, leading silence, peak, words.
    const engine::FileRead report = e->getFileUtils().readTextFile("voice_report.tsv");
    std::istringstream rows(report.ok() ? report.text : std::string());
    std::string row;
    while (std::getline(rows, row)) {
      if (!row.empty() && row.back() == '\r') row.pop_back();
      const std::size_t path = row.find('\t');
      const std::size_t words = row.rfind('\t');
      if (path == std::string::npos || words == path || row.compare(path + 1, 6, "voice\t") != 0) continue;
      words_[row.substr(0, path)] = row.substr(words + 1);
    }
  }
  auto it = words_.find(file);
  return it == words_.end() ? std::string() : it->second;
}

bool Narrator::isPending(LineId id) const {
  if (id == 0) return false;
  if (current_.id == id && !currentOver()) return true;
  auto has = [id](const std::deque<Line>& q) {
    return std::any_of(q.begin(), q.end(), [id](const Line& l) { return l.id == id; });
  };
  return has(queue_) || has(held_);
}

bool Narrator::hasQueued(Kind kind) const {
  return std::any_of(queue_.begin(), queue_.end(), [kind](const Line& l) { return l.kind == kind; });
}

void Narrator::play(Line line) {
  if (current_.id != 0) clearCurrent();
  line.start = now();
  line.audioId = SoundManager::getInstance()->playEffect(line.file, false, 1.0f, false);
  engine::AudioEngine* a = audio();
  const float length = a ? a->duration(line.audioId) : 0.0f;
  line.end = line.start + std::max(0.0f, length);
  current_ = std::move(line);
  wake();
}

void Narrator::stopCurrent() {
  if (current_.id != 0 && !currentOver()) {
    SoundManager::getInstance()->stopEffect(current_.audioId);
    quietSince_ = now();
    heard_.erase(current_.file);
  }
  clearCurrent();
}

void Narrator::clearCurrent() {
  if (current_.id != 0 && currentOver()) {
    if (current_.cut) {
      heard_.erase(current_.file);
    } else {
      heard_.insert(current_.file);
    }
  }
  current_ = Line{};
}

void Narrator::noteStopped(int audioId) {
  if (current_.id != 0 && current_.audioId == audioId) current_.cut = true;
}

void Narrator::noteUnloaded(const std::string& file) {
  if (current_.id != 0 && current_.file == file) current_.cut = true;
}

void Narrator::pushFront(Line line) { queue_.push_front(std::move(line)); }

Narrator::LineId Narrator::say(const std::string& file, Kind kind) { return say(Line{next_++, file, kind}); }

Narrator::LineId Narrator::say(Line line) {
  const Kind kind = line.kind;
  const LineId id = line.id;
  const bool speaking = isSpeaking();
  if (kind == Kind::Instruction || kind == Kind::Closing) {
    // A newer instruction replaces one that was waiting; a closing line replaces every
    // instruction, since the game is over.
    std::erase_if(queue_, [kind](const Line& l) {
      return l.kind == Kind::Instruction || (kind == Kind::Closing && isAnswer(l.kind));
    });
    if (speaking && (isAnswer(current_.kind) || current_.kind == Kind::Closing)) {
      queue_.push_back(std::move(line));
      wake();
      return id;
    }
    if (nearlyOver()) return followNow(std::move(line));
    stopCurrent();
    play(std::move(line));
    return id;
  }
  // An answer: the child has moved on from what was said before. (Only a right move drops a
  // correction: a name said on a pick-up is no answer to the miss before it.)
  if (speaking && current_.kind == Kind::Closing) {
    return 0;  // the game is over: nothing more to answer
  }
  // A name said for the thing now in hand takes over from the name of the one before: that
  // one is no longer in hand. Praise is never cut.
  const bool staleName = kind == Kind::Answer && current_.kind == Kind::Answer;
  if (speaking && !staleName && (current_.kind == Kind::Answer || current_.kind == Kind::Praise)) {
    // Praise or a name is heard whole: what answers next follows it, in place of a waiting
    // answer the child has moved on from. A waiting praise keeps its turn before a name.
    const bool praise = kind == Kind::Praise;
    std::erase_if(queue_, [praise](const Line& l) { return isAnswer(l.kind) && (praise || l.kind != Kind::Praise); });
    const bool praiseWaits = !queue_.empty() && queue_.front().kind == Kind::Praise;
    if (praiseWaits) {
      queue_.insert(queue_.begin() + 1, std::move(line));
      wake();
      return id;
    }
    return followNow(std::move(line));
  }
  Line sameMove;
  if (speaking && current_.kind == Kind::Instruction && now() - current_.start < kSameMove) {
    sameMove = current_;
  }
  if (sameMove.id != 0) {
    // Restart it after the answer rather than lose it.
    SoundManager::getInstance()->stopEffect(current_.audioId);
    heard_.erase(current_.file);
    current_ = Line{};
    sameMove.audioId = -1;
    pushFront(std::move(sameMove));
  } else if (nearlyOver()) {
    return followNow(std::move(line));
  } else {
    stopCurrent();
  }
  play(std::move(line));
  return id;
}

bool Narrator::nearlyOver() const { return isSpeaking() && current_.end - now() <= kLetFinish; }

Narrator::LineId Narrator::followNow(Line line) {
  const LineId id = line.id;
  pushFront(std::move(line));
  wake();
  return id;
}

Narrator::LineId Narrator::sayNext(const std::string& file, Kind kind) {
  Line line{next_++, file, kind};
  const LineId id = line.id;
  if (!isSpeaking() && queue_.empty()) {
    play(std::move(line));
  } else {
    queue_.push_back(std::move(line));
    wake();
  }
  return id;
}

Narrator::LineId Narrator::sayAfter(LineId after, const std::string& file, Kind kind) {
  Line line{next_++, file, kind};
  const LineId id = line.id;
  if (after != 0 && isSpeaking() && current_.id == after) return followNow(std::move(line));
  auto waiting = std::find_if(queue_.begin(), queue_.end(), [after](const Line& l) { return l.id == after; });
  if (after == 0 || waiting == queue_.end()) return sayNext(file, kind);
  queue_.insert(waiting + 1, std::move(line));
  wake();
  return id;
}

Narrator::LineId Narrator::sayLater(const std::string& file, float delay, Kind kind) {
  Line line{next_++, file, kind};
  line.start = now() + std::max(0.0f, delay);
  const LineId id = line.id;
  held_.push_back(std::move(line));
  wake();
  return id;
}

void Narrator::cancel(Kind kind) {
  auto same = [kind](const Line& l) { return l.kind == kind; };
  std::erase_if(queue_, same);
  std::erase_if(held_, same);
}

void Narrator::rightMove() {
  cancel(Kind::Correction);
  if (current_.kind == Kind::Correction) stopCurrent();
}

void Narrator::childActed() {
  cancel(Kind::Instruction);
  if (current_.kind == Kind::Instruction) stopCurrent();
}

void Narrator::stop() {
  forgetQueue();
  stopCurrent();
}

void Narrator::forgetQueue() {
  queue_.clear();
  held_.clear();
}

bool Narrator::uses(const std::string& file) const {
  auto same = [&file](const Line& l) { return l.file == file; };
  return (current_.file == file && !currentOver()) || std::any_of(queue_.begin(), queue_.end(), same) ||
         std::any_of(held_.begin(), held_.end(), same);
}

void Narrator::release(const std::string& file) {
  if (!uses(file)) {
    SoundManager::getInstance()->unloadEffect(file);
    return;
  }
  releases_.push_back(file);
  wake();
}

void Narrator::releaseUnused() {
  std::erase_if(releases_, [this](const std::string& file) {
    if (uses(file)) return false;
    SoundManager::getInstance()->unloadEffect(file);
    return true;
  });
}

float Narrator::musicGain() const {
  if (isSpeaking()) return kDuck;
  const double t = now();
  const double since = t - quietSince_;
  if (since >= kRecover) return 1.0f;
  if (since <= 0) return kDuck;
  return kDuck + (1.0f - kDuck) * static_cast<float>(since / kRecover);
}

void Narrator::applyGain() { SoundManager::getInstance()->setMusicGain(musicGain()); }

bool Narrator::hasWork() const {
  return isSpeaking() || !queue_.empty() || !held_.empty() || !releases_.empty() || now() - quietSince_ < kRecover;
}

void Narrator::tick() {
  // A line that ran to its end: the music starts to come back from then.
  if (current_.id != 0 && currentOver()) {
    quietSince_ = std::min(now(), std::max(current_.end, current_.start));
    clearCurrent();
  }
  const double t = now();
  // Held lines that are due join the voice as if said now.
  while (!held_.empty()) {
    auto due =
        std::min_element(held_.begin(), held_.end(), [](const Line& a, const Line& b) { return a.start < b.start; });
    if (due->start > t + 1e-9) break;
    Line line = std::move(*due);
    held_.erase(due);
    say(std::move(line));
  }
  if (!isSpeaking() && !queue_.empty()) {
    Line line = std::move(queue_.front());
    queue_.pop_front();
    play(std::move(line));
  }
  releaseUnused();
  applyGain();
  if (!hasWork() && clock_) clock_->unschedule(kClockKey);
}

void Narrator::wake() {
  Engine* e = Engine::instance();
  if (!e) return;
  if (engine_ != e || !clock_) {
    // A new engine (tests make one each): the old clock went with the old one.
    clock_ = engine::Node::create();
    clock_->onEnter();
    engine_ = e;
  }
  clock_->schedule([this](float) { tick(); }, 0.0f, kClockKey);
  applyGain();
}

void Narrator::resetForTests() {
  queue_.clear();
  held_.clear();
  releases_.clear();
  heard_.clear();
  heldFor_ = 0;
  current_ = Line{};
  quietSince_ = -1e9;
  if (clock_) clock_->unschedule(kClockKey);
  clock_ = nullptr;
  engine_ = nullptr;
}

// --- SayAction -------------------------------------------------------------------------------

SayAction::SayAction(std::string file, float slot, Narrator::Kind kind)
    : ActionInterval(slot), file_(std::move(file)), kind_(kind) {}

engine::Ref<SayAction> SayAction::create(const std::string& file, float slot, Narrator::Kind kind) {
  SoundManager::getInstance()->preloadEffect(file);
  return engine::Ref<SayAction>(new SayAction(file, slot, kind));
}

SayAction::~SayAction() { Narrator::getInstance()->release(file_); }

engine::Ref<engine::Action> SayAction::clone() const { return create(file_, duration_, kind_); }

void SayAction::start(engine::Node* target) {
  ActionInterval::start(target);
  if (said_) return;  // a repeated round says it only once
  said_ = true;
  line_ = Narrator::getInstance()->say(file_, kind_);
}

void SayAction::update(float t) {
  if (t >= 1.0f) finished_ = true;
}

void SayAction::stop() {
  // Stopped before its slot was over: the node's actions were stopped because the child acted.
  Narrator* n = Narrator::getInstance();
  if (said_ && !finished_ && kind_ == Narrator::Kind::Instruction && n->isPending(line_) &&
      n->speakingKind() == Narrator::Kind::Instruction) {
    n->childActed();
  }
  ActionInterval::stop();
}

// --- AfterLine -------------------------------------------------------------------------------

AfterLine::AfterLine(Narrator::LineId line, float slot, std::function<void()> then)
    : ActionInterval(slot), line_(line), then_(std::move(then)) {}

engine::Ref<AfterLine> AfterLine::create(Narrator::LineId line, float slot, std::function<void()> then) {
  return engine::Ref<AfterLine>(new AfterLine(line, slot, std::move(then)));
}

engine::Ref<engine::Action> AfterLine::clone() const { return create(line_, duration_, then_); }

void AfterLine::step(float dt) {
  elapsed_ += dt;
  Narrator* n = Narrator::getInstance();
  if (called_ || elapsed_ + 1e-6 < duration_ || n->isPending(line_) || n->holdsSteps()) return;
  called_ = true;
  engine::Ref<AfterLine> keep(this);
  if (then_) then_();
}

bool AfterLine::isDone() const { return called_; }
