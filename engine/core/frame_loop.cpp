#include "engine/core/frame_loop.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/renderer.h"
#include "engine/scene/scene.h"

namespace engine {

FrameLoop::FrameLoop(Engine& engine, Window& window, Application& app)
    : engine_(engine), window_(window), app_(app), last_(window.now()) {}

bool FrameLoop::runOneFrame() {
  for (const PlatformEvent& e : window_.pollEvents()) handle(e);
  if (engine_.hasEnded()) return false;
  const double step = engine_.getAnimationInterval();
  const double now = window_.now();
  owed_ += now - last_;
  last_ = now;
  if (owed_ > 0.25) owed_ = step;
  while (owed_ >= step) {
    engine_.tick(static_cast<float>(step));
    owed_ -= step;
  }
  std::vector<Rect> parts;
  if (engine_.isAnimating() && (Node::takeFrameDamage(parts) || drawEveryFrame_)) {
    if (drawEveryFrame_ || parts.empty() || !drawParts(parts)) {
      draw();
      window_.present();
    }
    framePresented();
  }
  return !engine_.hasEnded();
}

void FrameLoop::framePresented() {
  if (!afterFirst_) return;
  auto fn = std::move(afterFirst_);
  afterFirst_ = nullptr;
  fn();
}

bool FrameLoop::drawParts(const std::vector<Rect>& parts) {
  // The whole scene is drawn once a box, clipped to it: what lies outside the boxes is kept
  // from the frame before, so a small change costs a small part of a frame.
  for (const Rect& part : parts) {
    if (!window_.limitDrawing(&part)) {
      window_.limitDrawing(nullptr);
      return false;
    }
    draw();
  }
  window_.limitDrawing(nullptr);
  window_.presentParts(parts);
  return true;
}

int FrameLoop::run() {
  while (runOneFrame()) {
    if (!engine_.isAnimating() || engine_.isIdle()) {
      window_.waitEvents(250);
      restartClock();
    } else {
      const double step = engine_.getAnimationInterval();
      // To the next step without waking for events: those that come meanwhile are taken at that
      // step, as a frame takes them anyway, and no event wakes the loop between two steps
      // (a mouse moving over the window would otherwise wake it hundreds of times a second,
      // and each wake asks the window system for its events).
      window_.sleepFor(std::max(0.0005, step - owed_));
    }
  }
  return 0;
}

void FrameLoop::restartClock() {
  last_ = window_.now();
  owed_ = engine_.getAnimationInterval();
}

void FrameLoop::handle(const PlatformEvent& e) {
  if (filter_ && filter_(e)) return;
  using Type = PlatformEvent::Type;
  // A lambda, so the position is converted only for the events that carry one.
  auto point = [&] { return window_.pixelToPoint(e.pixel); };
  switch (e.type) {
    case Type::TouchBegan: engine_.touchBegan(e.touchId, point()); break;
    case Type::TouchMoved: engine_.touchMoved(e.touchId, point()); break;
    case Type::TouchEnded: engine_.touchEnded(e.touchId, point()); break;
    case Type::TouchCancelled: engine_.touchCancelled(e.touchId); break;
    case Type::BackPressed: engine_.keyPressed(KeyCode::Back); break;
    case Type::BackReleased: engine_.keyReleased(KeyCode::Back); break;
    case Type::Quit:
    case Type::CloseRequested: engine_.end(); break;
    case Type::Background:
      if (engine_.isAnimating()) enterBackground();
      break;
    case Type::Foreground:
      if (!engine_.isAnimating()) enterForeground();
      Node::markFrameDirty();
      break;
    case Type::Resized: Node::markFrameDirty(); break;
    case Type::ToggleFullscreen:
      window_.setFullscreen(!window_.isFullscreen());
      Node::markFrameDirty();
      break;
    // A host's own: a hover (no touch), the adult chord.
    case Type::Hover:
    case Type::QuitChordPressed:
    case Type::QuitChordReleased: break;
  }
}

void FrameLoop::enterBackground() {
  engine_.getEventDispatcher().cancelAllTouches(engine_.getRunningScene());
  app_.applicationDidEnterBackground();
}

void FrameLoop::enterForeground() { app_.applicationWillEnterForeground(); }

int FrameLoop::draw() {
  Renderer& r = engine_.getRenderer();
  r.resetDrawCalls();
  engine_.drawFrame();
  return r.drawCalls();
}

}  // namespace engine
