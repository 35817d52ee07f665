#pragma once

#include <functional>

#include "engine/base/geometry.h"

namespace engine {
class Engine;
}

namespace desktop {

// Turns the mouse into one touch for children who cannot hold a button down while moving.
// Switched off, a press is a touch down, moves with the button held are touch moves, and the
// release is touch up. Switched on, a click (press and release without moving) on something that
// is dragged picks it up and keeps the touch down; the pointer then carries it (touch moves,
// button held or not), and the next click drops it (touch up where that click ends). A click on
// a button, or on nothing, is still a plain tap, and a drag with the button held works as before.
class ClickToCarry {
 public:
  enum class Phase { Began, Moved, Ended };
  using Sink = std::function<void(Phase, engine::Vec2)>;
  // Asked after a click's touch down: does what took the touch follow it (a drag)?
  using Carries = std::function<bool()>;

  // A press that moves less than this many points is a click.
  static constexpr float kClickSlop = 8.0f;

  ClickToCarry(Sink sink, Carries carries) : sink_(std::move(sink)), carries_(std::move(carries)) {}

  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  bool isCarrying() const { return state_ == State::Carrying || state_ == State::Dropping; }

  // Mouse input, in points.
  void buttonDown(engine::Vec2 at);
  void buttonUp(engine::Vec2 at);
  // `held`: the left button is down.
  void motion(engine::Vec2 at, bool held);
  // The touch was cancelled from elsewhere (the app went to the background): start afresh.
  void reset() { state_ = State::Idle; }

  // For an engine's touch 0: true when a listener holding it swallows it and follows its moves
  // and is no widget's (a game dragging what it picked up, not a button waiting for its end).
  static bool engineCarries(engine::Engine& engine);

 private:
  enum class State { Idle, Pressed, Carrying, Dropping };
  Sink sink_;
  Carries carries_;
  bool enabled_ = false;
  State state_ = State::Idle;
  engine::Vec2 pressedAt_;
  bool movedFar_ = false;
};

}  // namespace desktop
