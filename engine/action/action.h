#pragma once

#include <concepts>
#include <functional>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Node;

// A change of a node over time. The node that runs an action owns it; an action that is done is
// released at once, at the end of the step that finished it.
class Action : public RefCounted {
 public:
  static constexpr int kInvalidTag = -1;

  // A fresh copy that can run on another node.
  virtual Ref<Action> clone() const = 0;
  // Called when the action starts on `target` (runAction, or an enclosing action reaching it).
  virtual void start(Node* target);
  // Called when the action ends or is stopped; the target is forgotten.
  virtual void stop();
  // Advances the action by its own clock.
  virtual void step(float dt) = 0;
  // Sets the action to its state at `t`, a fraction 0..1 of its duration.
  virtual void update(float t);
  virtual bool isDone() const = 0;

  Node* getTarget() const { return target_; }
  // Forgets the target without stopping: for a node that is being destroyed, whose own parts
  // an action's stop() must no longer touch.
  void detachTarget() {
    target_ = nullptr;
    originalTarget_ = nullptr;
  }
  // The node that runAction was called on (an inner action of a composite shares it).
  Node* getOriginalTarget() const { return originalTarget_; }
  void setOriginalTarget(Node* node) { originalTarget_ = node; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
};

// An action with a length.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  virtual void setDuration(float seconds) { duration_ = seconds; }
  // The action that undoes this one, where it exists (null otherwise).
  virtual Ref<FiniteTimeAction> reverse() const { return nullptr; }
  Ref<FiniteTimeAction> cloneFinite() const;

 protected:
  float duration_ = 0;
};

// An action that lasts `duration` seconds of its own clock. Its clock counts the time given to
// step(); it is done once that reaches the duration (to a microsecond, so that whole frames of
// 1/60 s add up to the durations the game states).
class ActionInterval : public FiniteTimeAction {
 public:
  void start(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  double getElapsed() const { return elapsed_; }

 protected:
  explicit ActionInterval(float duration = 0) { duration_ = duration; }
  double elapsed_ = 0;
};

// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
 public:
  void start(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }

 private:
  bool done_ = false;
};

// Waits.
class DelayTime : public ActionInterval {
 public:
  static Ref<DelayTime> create(float seconds);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void update(float) override {}
  explicit DelayTime(float seconds) : ActionInterval(seconds) {}
};

// Calls a function.
class CallFunc : public ActionInstant {
 public:
  static Ref<CallFunc> create(std::function<void()> fn);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void update(float t) override;

 private:
  std::function<void()> fn_;
};

// Runs its parts one after another. The share of time of each part is fixed when the sequence
// starts, from the parts' durations at that moment; a part may change its own duration later
// (a sound action) without moving the parts after it.
class Sequence : public ActionInterval {
 public:
  static Ref<Sequence> create(std::vector<Ref<FiniteTimeAction>> parts);
  // Takes raw pointers or Refs of any finite action; null parts are left out.
  template <class... A>
  requires(sizeof...(A) > 0 && (std::convertible_to<const A&, Ref<FiniteTimeAction>> &&
                                ...)) static Ref<Sequence> create(const A&... parts) {
    return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(parts)...});
  }
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;
  const std::vector<Ref<FiniteTimeAction>>& parts() const { return parts_; }

 private:
  std::vector<Ref<FiniteTimeAction>> parts_;
  std::vector<double> ends_;  // end time of each part, fixed at start
  size_t current_ = 0;        // first part not yet finished
  bool currentStarted_ = false;
};

// Runs its parts at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Ref<Spawn> create(std::vector<Ref<FiniteTimeAction>> parts);
  // Takes raw pointers or Refs of any finite action; null parts are left out.
  template <class... A>
  requires(sizeof...(A) > 0 &&
           (std::convertible_to<const A&, Ref<FiniteTimeAction>> && ...)) static Ref<Spawn> create(const A&... parts) {
    return create(std::vector<Ref<FiniteTimeAction>>{Ref<FiniteTimeAction>(parts)...});
  }
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<Ref<FiniteTimeAction>> parts_;
  std::vector<double> lengths_;
  std::vector<bool> finished_;
};

// Repeats an action `times` times.
class Repeat : public ActionInterval {
 public:
  static Ref<Repeat> create(const Ref<FiniteTimeAction>& inner, unsigned times);
  Ref<Action> clone() const override;
  Ref<FiniteTimeAction> reverse() const override;
  void start(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  Ref<FiniteTimeAction> inner_;
  unsigned times_ = 1;
  unsigned done_ = 0;
  double innerLength_ = 0;
};

// Repeats an interval action until stopped. Time left over at the end of one round goes to
// the next, so rounds do not drift; a frame longer than a round runs the rounds it covers.
class RepeatForever : public Action {
 public:
  static Ref<RepeatForever> create(const Ref<ActionInterval>& inner);
  Ref<Action> clone() const override;
  void start(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  ActionInterval* inner() const { return inner_.get(); }

 private:
  Ref<ActionInterval> inner_;
};

}  // namespace engine
