/*
 * Sorts window events ahead of the engine: filter returns true to keep an event from it, false to
 * let it through. Mouse input runs through carry_, which calls back into mouseTouch to drive
 * engine touch 0, while guard_ decides on quitting and full screen. apply sets the modes of both
 * and can be called again when they change.
 */
#include "platform/desktop/desktop_controls.h"

#include "engine/core/engine.h"
#include "engine/scene/node.h"

namespace desktop {

DesktopControls::DesktopControls(engine::Engine& eng, engine::Window& window)
    : engine_(eng),
      window_(window),
      carry_([this](ClickToCarry::Phase phase, engine::Vec2 p) { mouseTouch(phase, p); },
             [this] { return ClickToCarry::engineCarries(engine_); }) {}

void DesktopControls::apply(bool kiosk, bool clickToCarry) {
  guard_.setKiosk(kiosk);
  carry_.setEnabled(clickToCarry);
  if (kiosk && !window_.isFullscreen()) {
    window_.setFullscreen(true);
    engine::Node::markFrameDirty();
  }
}

bool DesktopControls::filter(const engine::PlatformEvent& e) {
  using Type = engine::PlatformEvent::Type;
  const double now = window_.now();
  // Key repeat sends the held chord again and again, so its second is noticed while held.
  if (guard_.chordQuits(now)) engine_.end();
  auto point = [&] { return window_.pixelToPoint(e.pixel); };
  switch (e.type) {
    case Type::TouchBegan:
      if (e.mouse) carry_.buttonDown(point());
      return e.mouse;
    case Type::TouchMoved:
      if (e.mouse) carry_.motion(point(), true);
      return e.mouse;
    case Type::TouchEnded:
      if (e.mouse) carry_.buttonUp(point());
      return e.mouse;
    // With `held` false, a hover moves the touch only while something is being carried.
    case Type::Hover: carry_.motion(point(), false); return true;
    case Type::CloseRequested: return !guard_.closeQuits();
    case Type::QuitChordPressed:
      // Repeats keep the first press's time: down at 10.0, the chord ends the game at the first
      // event from 11.0 on.
      guard_.chordDown(now);
      if (guard_.chordQuits(now)) engine_.end();
      return true;
    case Type::QuitChordReleased: guard_.chordUp(); return true;
    case Type::ToggleFullscreen: return !guard_.fullscreenKeyWorks();
    case Type::BackPressed:
      if (!e.escape || !guard_.escapeLeavesFullscreen(window_.isFullscreen())) return false;
      window_.setFullscreen(false);
      engine::Node::markFrameDirty();
      escapeLeftFullscreen_ = true;
      return true;
    case Type::BackReleased:
      // The release is swallowed only when its press was, so the engine gets no release without a
      // press.
      if (!e.escape || !escapeLeftFullscreen_) return false;
      escapeLeftFullscreen_ = false;
      return true;
    // Resetting sends no Ended for touch 0; the engine still hears this event itself.
    case Type::Background: carry_.reset(); return false;
    default: return false;
  }
}

void DesktopControls::mouseTouch(ClickToCarry::Phase phase, engine::Vec2 p) {
  switch (phase) {
    case ClickToCarry::Phase::Began: engine_.touchBegan(0, p); break;
    case ClickToCarry::Phase::Moved: engine_.touchMoved(0, p); break;
    case ClickToCarry::Phase::Ended: engine_.touchEnded(0, p); break;
  }
}

}  // namespace desktop
