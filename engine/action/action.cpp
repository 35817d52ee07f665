/*
 * Turns elapsed seconds into progress from 0 to 1 and applies it to a node, through single actions
 * or ones built from others. A timed action is started on its target and then stepped; each step
 * adds to its clock and calls update with the fraction reached. Sequence, Spawn and Repeat turn
 * that fraction back into seconds and drive their children with start, update and stop, while
 * RepeatForever steps its child's own clock. A null target_ means stopped: a child's update may
 * stop the whole tree, so the containers check target_ before they go on.
 */
#include "engine/action/action.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {
namespace {
// Whole frames of 1/60 s, summed in float, land a hair under the durations the game states.
constexpr double kEpsilon = 1e-6;
}  // namespace

void Action::start(Node* target) {
  target_ = target;
  // Set only while empty, so the original target a container hands down before start survives, as
  // it does a stop and restart.
  if (!originalTarget_) originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::update(float) {}

Ref<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
  Ref<Action> copy = clone();
  // The cast is unchecked: clone() of a finite action must itself return a finite action.
  return Ref<FiniteTimeAction>(static_cast<FiniteTimeAction*>(copy.get()));
}

void ActionInterval::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  // The clock may run past duration_; RepeatForever reads the excess to carry it into the next
  // round.
  elapsed_ += dt;
  float t = 1;
  // Within kEpsilon of the end t stays exactly 1, so the final state is reached exactly. A zero
  // duration also gives 1, on the first step, without dividing by it.
  if (duration_ > 0 && elapsed_ + kEpsilon < duration_) {
    t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
  }
  update(t);
}

bool ActionInterval::isDone() const { return elapsed_ + kEpsilon >= duration_; }

void ActionInstant::start(Node* target) {
  Action::start(target);
  done_ = false;
}

void ActionInstant::step(float) {
  done_ = true;
  update(1);
}

// --- DelayTime ---------------------------------------------------------------------------------

Ref<DelayTime> DelayTime::create(float seconds) { return makeRef<DelayTime>(seconds); }
Ref<Action> DelayTime::clone() const { return create(duration_); }
Ref<FiniteTimeAction> DelayTime::reverse() const { return create(duration_); }

// --- CallFunc ----------------------------------------------------------------------------------

Ref<CallFunc> CallFunc::create(std::function<void()> fn) {
  Ref<CallFunc> a = makeRef<CallFunc>();
  a->fn_ = std::move(fn);
  return a;
}
Ref<Action> CallFunc::clone() const { return create(fn_); }
Ref<FiniteTimeAction> CallFunc::reverse() const { return create(fn_); }
void CallFunc::update(float) {
  if (fn_) {
    // The call may release this action (it stops its node's actions), so keep it alive.
    Ref<CallFunc> keep(this);
    auto fn = fn_;
    fn();
  }
}

// --- Sequence ----------------------------------------------------------------------------------

Ref<Sequence> Sequence::create(std::vector<Ref<FiniteTimeAction>> parts) {
  Ref<Sequence> s = makeRef<Sequence>();
  // Null parts are dropped here, so the other methods can use each part unchecked.
  parts.erase(std::remove(parts.begin(), parts.end(), nullptr), parts.end());
  s->parts_ = std::move(parts);
  float total = 0;
  for (auto& p : s->parts_) total += p->getDuration();
  s->duration_ = total;
  return s;
}

Ref<Action> Sequence::clone() const {
  std::vector<Ref<FiniteTimeAction>> copies;
  // Parts hold their own clock and target, so a copy needs its own parts rather than shared ones.
  for (auto& p : parts_) copies.push_back(p->cloneFinite());
  return create(std::move(copies));
}

Ref<FiniteTimeAction> Sequence::reverse() const {
  std::vector<Ref<FiniteTimeAction>> rev;
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    Ref<FiniteTimeAction> r = (*it)->reverse();
    // One part that cannot be reversed makes the whole sequence irreversible, and the caller gets
    // null.
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return create(std::move(rev));
}

void Sequence::start(Node* target) {
  ActionInterval::start(target);
  ends_.clear();
  double total = 0;
  for (auto& p : parts_) {
    total += p->getDuration();
    // Running end times: parts of 1, 0 and 2 seconds give 1, 1 and 3. No part starts here; update
    // starts each one when its turn comes.
    ends_.push_back(total);
  }
  duration_ = static_cast<float>(total);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Only the current part can be running: earlier ones were stopped as they ended, later ones have
  // not started.
  if (currentStarted_ && current_ < parts_.size()) parts_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  // A part's callback may drop the last outside reference, and target_ is still read after it
  // returns.
  Ref<Sequence> keep(this);
  const double now = static_cast<double>(t) * duration_;
  while (current_ < parts_.size() && target_) {
    FiniteTimeAction* part = parts_[current_].get();
    if (!currentStarted_) {
      part->setOriginalTarget(originalTarget_);
      part->start(target_);
      currentStarted_ = true;
    }
    const double begin = current_ ? ends_[current_ - 1] : 0.0;
    const double end = ends_[current_];
    // One call can finish several parts. With ends 1, 1 and 3, t = 0.5 gives now = 1.5: the first
    // two get update(1), the third (1.5 - 1) / 2 = 0.25. A zero-length part always ends in this
    // branch, so the division below never has a zero divisor.
    if (t >= 1 || now + kEpsilon >= end) {
      part->update(1);
      if (!target_) return;  // the part stopped this sequence
      part->stop();
      currentStarted_ = false;
      ++current_;
      continue;
    }
    part->update(static_cast<float>((now - begin) / (end - begin)));
    break;
  }
}

// --- Spawn -------------------------------------------------------------------------------------

Ref<Spawn> Spawn::create(std::vector<Ref<FiniteTimeAction>> parts) {
  Ref<Spawn> s = makeRef<Spawn>();
  parts.erase(std::remove(parts.begin(), parts.end(), nullptr), parts.end());
  s->parts_ = std::move(parts);
  float longest = 0;
  for (auto& p : s->parts_) longest = std::max(longest, p->getDuration());
  s->duration_ = longest;
  return s;
}

Ref<Action> Spawn::clone() const {
  std::vector<Ref<FiniteTimeAction>> copies;
  for (auto& p : parts_) copies.push_back(p->cloneFinite());
  return create(std::move(copies));
}

Ref<FiniteTimeAction> Spawn::reverse() const {
  std::vector<Ref<FiniteTimeAction>> rev;
  for (auto& p : parts_) {
    Ref<FiniteTimeAction> r = p->reverse();
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return create(std::move(rev));
}

void Spawn::start(Node* target) {
  ActionInterval::start(target);
  lengths_.clear();
  // All parts start together, and each ends at its own length, so a flag per part keeps a finished
  // one from being updated or stopped again.
  finished_.assign(parts_.size(), false);
  double longest = 0;
  for (auto& p : parts_) {
    lengths_.push_back(p->getDuration());
    longest = std::max(longest, static_cast<double>(p->getDuration()));
  }
  duration_ = static_cast<float>(longest);
  for (auto& p : parts_) {
    p->setOriginalTarget(originalTarget_);
    p->start(target);
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (i < finished_.size() && !finished_[i]) parts_[i]->stop();
  }
  finished_.assign(parts_.size(), true);
  ActionInterval::stop();
}

void Spawn::update(float t) {
  Ref<Spawn> keep(this);
  const double now = static_cast<double>(t) * duration_;
  for (size_t i = 0; i < parts_.size() && target_; ++i) {
    if (finished_[i]) continue;
    if (t >= 1 || now + kEpsilon >= lengths_[i]) {
      parts_[i]->update(1);
      // stop() has already stopped this part along with the other unfinished ones.
      if (!target_) return;
      parts_[i]->stop();
      finished_[i] = true;
    } else {
      // With parts of 1 and 2 seconds, t = 0.75 gives now = 1.5: the first finishes, the second
      // gets 0.75.
      parts_[i]->update(static_cast<float>(now / lengths_[i]));
    }
  }
}

// --- Repeat ------------------------------------------------------------------------------------

Ref<Repeat> Repeat::create(const Ref<FiniteTimeAction>& inner, unsigned times) {
  Ref<Repeat> r = makeRef<Repeat>();
  r->inner_ = inner;
  // Zero times counts as one.
  r->times_ = std::max(1u, times);
  r->duration_ = inner ? inner->getDuration() * static_cast<float>(r->times_) : 0;
  return r;
}

Ref<Action> Repeat::clone() const { return create(inner_->cloneFinite(), times_); }

Ref<FiniteTimeAction> Repeat::reverse() const {
  Ref<FiniteTimeAction> r = inner_->reverse();
  return r ? Ref<FiniteTimeAction>(create(r, times_)) : nullptr;
}

void Repeat::start(Node* target) {
  ActionInterval::start(target);
  done_ = 0;
  innerLength_ = inner_->getDuration();
  duration_ = static_cast<float>(innerLength_ * times_);
  inner_->setOriginalTarget(originalTarget_);
  inner_->start(target);
}

void Repeat::stop() {
  // While rounds remain the inner action is running; after the last one update has already stopped
  // it.
  if (done_ < times_) inner_->stop();
  done_ = times_;
  ActionInterval::stop();
}

void Repeat::update(float t) {
  Ref<Repeat> keep(this);
  const double now = static_cast<double>(t) * duration_;
  // Finishes every round that now has passed. Four rounds of 0.5 seconds at t = 0.6 give now =
  // 1.2: two rounds end, and the third gets (1.2 - 1.0) / 0.5 = 0.4 below. At t = 1 all remaining
  // rounds run, whatever the rounding.
  while (done_ < times_ && target_ && (t >= 1 || innerLength_ <= 0 || now + kEpsilon >= (done_ + 1) * innerLength_)) {
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    ++done_;
    if (done_ < times_) inner_->start(target_);
    // A zero-length round is always due, so before the end only one runs per update.
    if (t < 1 && innerLength_ <= 0) break;
  }
  if (done_ < times_ && target_ && innerLength_ > 0) {
    inner_->update(static_cast<float>((now - done_ * innerLength_) / innerLength_));
  }
}

// --- RepeatForever -----------------------------------------------------------------------------

Ref<RepeatForever> RepeatForever::create(const Ref<ActionInterval>& inner) {
  Ref<RepeatForever> r = makeRef<RepeatForever>();
  r->inner_ = inner;
  return r;
}

Ref<Action> RepeatForever::clone() const {
  Ref<Action> c = inner_->clone();
  // Unchecked cast: the inner action's clone must be an ActionInterval too.
  return create(static_cast<ActionInterval*>(c.get()));
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  inner_->setOriginalTarget(originalTarget_);
  inner_->start(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  Ref<RepeatForever> keep(this);
  inner_->step(dt);
  // Carry the part of the frame past the end of a round into the next. A zero-length inner
  // action runs one round a frame, and a bound keeps a huge frame from spinning.
  for (int rounds = 0; rounds < 1000 && target_ && inner_->isDone(); ++rounds) {
    // Read before the restart, which zeroes the clock. A 1-second round at 0.9 stepped by 0.3
    // leaves 0.2 for the next.
    const double over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->start(target_);
    // The excess can be slightly negative, since isDone() accepts an end within kEpsilon.
    if (over <= 0 || inner_->getDuration() <= 0) break;
    inner_->step(static_cast<float>(over));
  }
}

}  // namespace engine
