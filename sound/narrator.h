#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The one voice of the game. The children cannot read, so what the narrator says is the whole
// interface: it speaks one line at a time, lets a line that answers a move finish, and lowers
// the music while it speaks.
//
// Every voice line (invitations, hints, rules, praise, corrections, names, numbers, closing
// lines) goes through it; effects, jingles and music do not. Lines are played through
// SoundManager, so SoundManager::stopAllEffect (a game's end, the back button) silences the
// narrator too and forgets what it had queued.
//
// The rules, by kind of line:
// - An instruction (invitation, hint, rule, a phase's cue) stops whatever instruction speaks.
//   While an answer or a closing line speaks, it waits for it and follows without a gap. A move
//   of the child cuts it (childActed).
// - An answer (praise, a correction, a name or number said on a move) stops an instruction or a
//   correction that speaks: the child has moved on. Praise or a name that speaks is never cut by
//   another answer of the game: the new one follows it, in place of a waiting one of its sort (a
//   name replaces a waiting name or correction, a praise every waiting answer; a waiting praise
//   stays before a new name). Only a name cuts a name: the thing it named is no longer in hand. An instruction that
//   started in the same frame (the same move asked for both) is not lost: it follows the answer. A line in its last
//   frame is let finish, and the new one follows it.
// - A closing line waits for a speaking answer, then speaks whole; nothing but stop() cuts it.
// - sayNext chains a line after everything said or queued, without a gap and without a cut;
//   sayAfter chains it right after a given line, before what waits behind that one.
// - sayLater holds a line back; cancel(kind) drops held and queued lines of that kind (a right
//   move cancels a pending correction, a finished page its pending sentence).
// - rightMove() drops a correction still to come or still speaking; praise said through the
//   game's base is a right move.
//
// Time is the engine's game clock. The narrator keeps a node of its own, outside every scene,
// that it runs while it has work (a queue, a held line, the music coming back), so chained
// lines follow across scene changes and an idle game costs nothing per frame. Main thread only.
class Narrator {
 public:
  // Praise is an answer that marks a right move; Answer is any other (a name or number said on a
  // move).
  enum class Kind { Instruction, Answer, Correction, Closing, Praise };

  // A line as the narrator knows it; 0 is no line.
  using LineId = unsigned;

  static Narrator* getInstance();
  Narrator(const Narrator&) = delete;
  Narrator& operator=(const Narrator&) = delete;

  LineId say(const std::string& file, Kind kind = Kind::Instruction);
  LineId sayNext(const std::string& file, Kind kind = Kind::Instruction);
  // Chains a line straight after line `after` (speaking or waiting), ahead of what waits behind
  // it: the lines of one instruction stay together. After everything when `after` is neither.
  LineId sayAfter(LineId after, const std::string& file, Kind kind = Kind::Instruction);
  LineId sayLater(const std::string& file, float delay, Kind kind = Kind::Correction);
  void cancel(Kind kind);
  // A right move: a correction that is pending or still speaking no longer fits.
  void rightMove();
  // The child touched the play field: a speaking instruction stops, queued ones are dropped.
  void childActed();
  // Silences the narrator and forgets every queued and held line.
  void stop();
  // Forgets queued and held lines without touching what plays (SoundManager stopped it).
  void forgetQueue();
  // Drops the file from the audio cache once the narrator no longer says or waits to say it,
  // so that a line's file is let go without cutting the line.
  void release(const std::string& file);

  // SoundManager tells of a play it stopped, or a file it dropped (which stops its plays): the
  // line speaking, if that was it, is over.
  void noteStopped(int audioId);
  void noteUnloaded(const std::string& file);

  // True while `id` is speaking, queued or held.
  bool isPending(LineId id) const;
  // Whether a line of `kind` waits in the queue (not speaking, not held).
  bool hasQueued(Kind kind) const;
  // Whether the last play of `file` ran to its end (a line cut or dropped was not heard);
  // forgetHeard makes it unheard again, for an instruction that becomes current anew.
  bool wasHeard(const std::string& file) const { return heard_.count(file) != 0; }
  void forgetHeard(const std::string& file) { heard_.erase(file); }
  // Something speaks, waits in the queue or is held back.
  bool isBusy() const { return isSpeaking() || !queue_.empty() || !held_.empty(); }
  // The game time the last line ended (or was cut); far in the past before any line.
  double quietSince() const { return quietSince_; }
  // A line the child asked to hear again: the steps that wait for an instruction (AfterLine)
  // wait for it too, so the game does not talk over what the child wanted to hear.
  void holdStepsFor(LineId id) { heldFor_ = id; }
  bool holdsSteps() const { return isPending(heldFor_); }
  bool isSpeaking() const;
  // The kind and the file of the line speaking now.
  Kind speakingKind() const { return current_.kind; }
  const std::string& speakingFile() const { return current_.file; }
  // The written words of a voice line, as the asset folder's voice report gives them ("" for a
  // file it does not list).
  std::string wordsOf(const std::string& file);

  // The factor on the music's volume now: kDuck while a line speaks, back to 1 over kRecover.
  float musicGain() const;
  static constexpr float kDuck = 1.0f / 3.0f;
  static constexpr float kRecover = 0.3f;

  void resetForTests();

 private:
  struct Line {
    LineId id = 0;
    std::string file;
    Kind kind = Kind::Instruction;
    int audioId = -1;
    double start = 0;  // game time it started (or, held, when it is due)
    double end = 0;    // game time its play ends by its length
    bool cut = false;  // stopped before its end
  };

  Narrator() = default;
  LineId say(Line line);
  double now() const;
  void play(Line line);
  void stopCurrent();
  // Forgets the line that speaks or spoke, noting it heard if it ran to its end.
  void clearCurrent();
  void pushFront(Line line);
  bool currentOver() const;
  // The line speaking has at most a moment left: it is let finish.
  bool nearlyOver() const;
  // Puts `line` first in the queue, to follow the line speaking without a gap.
  LineId followNow(Line line);
  // Starts what is due, applies the music's gain, and keeps the clock running while needed.
  void tick();
  void wake();
  void applyGain();
  bool hasWork() const;
  static bool isAnswer(Kind k) { return k == Kind::Answer || k == Kind::Correction || k == Kind::Praise; }
  bool uses(const std::string& file) const;
  void releaseUnused();

  LineId next_ = 1;
  LineId heldFor_ = 0;
  Line current_;
  std::deque<Line> queue_;
  std::deque<Line> held_;
  std::vector<std::string> releases_;
  std::set<std::string> heard_;
  // The voice report's words by file, read once per engine (tests make one each).
  std::map<std::string, std::string> words_;
  engine::Engine* wordsFor_ = nullptr;
  double quietSince_ = -1e9;  // when the last line ended
  engine::Engine* engine_ = nullptr;
  engine::Ref<engine::Node> clock_;
};

// Says a line when its turn comes in a sequence: the sequence goes on after `slot` seconds, and
// the line is neither cut by the end of the sequence nor by its release (unlike SoundAction).
// Stopping the node's actions before the slot is over counts as the child acting on an
// instruction: the line stops if it is still the one speaking.
class SayAction : public engine::ActionInterval {
 public:
  static engine::Ref<SayAction> create(const std::string& file, float slot,
                                       Narrator::Kind kind = Narrator::Kind::Instruction);
  engine::Ref<engine::Action> clone() const override;
  void start(engine::Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  SayAction(std::string file, float slot, Narrator::Kind kind);
  ~SayAction() override;
  std::string file_;
  Narrator::Kind kind_;
  Narrator::LineId line_ = 0;
  bool said_ = false;
  bool finished_ = false;  // its slot ran out (a sequence sets parts by update, not step)
};

// Waits at least `slot` seconds and until a line of the narrator is over (spoken, cut or
// dropped), then calls `then`. Run alone on a node, so that the step after an instruction waits
// for the whole instruction; stopping the node's actions cancels the call, as it would a delay.
class AfterLine : public engine::ActionInterval {
 public:
  static engine::Ref<AfterLine> create(Narrator::LineId line, float slot, std::function<void()> then);
  engine::Ref<engine::Action> clone() const override;
  bool isDone() const override;
  void step(float dt) override;
  void update(float) override {}

 private:
  AfterLine(Narrator::LineId line, float slot, std::function<void()> then);
  Narrator::LineId line_;
  std::function<void()> then_;
  bool called_ = false;
};
