#include "platform/desktop/click_to_carry.h"

#include "engine/core/engine.h"
#include "engine/ui/widget.h"

namespace desktop {

void ClickToCarry::setEnabled(bool on) {
  // Switching in the middle of a carry drops nothing: the touch ends where the pointer is when
  // the next release comes, as it would have.
  if (!on && state_ == State::Carrying) state_ = State::Dropping;
  enabled_ = on;
}

void ClickToCarry::buttonDown(engine::Vec2 at) {
  switch (state_) {
    case State::Idle:
      state_ = State::Pressed;
      pressedAt_ = at;
      movedFar_ = false;
      sink_(Phase::Began, at);
      break;
    case State::Carrying:
      // The dropping click: its release ends the touch.
      state_ = State::Dropping;
      sink_(Phase::Moved, at);
      break;
    case State::Pressed:
    case State::Dropping: break;
  }
}

void ClickToCarry::buttonUp(engine::Vec2 at) {
  switch (state_) {
    case State::Pressed:
      if (enabled_ && !movedFar_ && carries_ && carries_()) {
        state_ = State::Carrying;
        return;
      }
      state_ = State::Idle;
      sink_(Phase::Ended, at);
      break;
    case State::Dropping:
      state_ = State::Idle;
      sink_(Phase::Ended, at);
      break;
    case State::Idle:
    case State::Carrying: break;
  }
}

void ClickToCarry::motion(engine::Vec2 at, bool held) {
  switch (state_) {
    case State::Pressed:
      if (!held) return;
      if (at.distance(pressedAt_) > kClickSlop) movedFar_ = true;
      sink_(Phase::Moved, at);
      break;
    case State::Carrying:
    case State::Dropping: sink_(Phase::Moved, at); break;
    case State::Idle: break;
  }
}

bool ClickToCarry::engineCarries(engine::Engine& engine) {
  for (engine::TouchListener* l : engine.getEventDispatcher().claimantsOf(0)) {
    if (!l->isSwallowTouches() || !l->onTouchMoved) continue;
    if (dynamic_cast<engine::Widget*>(l->getTarget())) continue;
    return true;
  }
  return false;
}

}  // namespace desktop
