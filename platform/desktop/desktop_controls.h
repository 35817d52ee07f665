#pragma once

#include "engine/core/window.h"
#include "platform/desktop/click_to_carry.h"
#include "platform/desktop/kiosk_guard.h"

namespace engine {
class Engine;
}

namespace desktop {

// The desktop's own keys and mouse mode, seen before the engine hears a window event (the frame
// loop's event filter): the kiosk's guard (the close button and F11 refused, the adult chord),
// Escape leaving full screen, and the mouse through click-to-carry (a plain touch while it is
// off). Fingers, and everything else, go to the engine as they are.
class DesktopControls {
 public:
  // Both must outlive it.
  DesktopControls(engine::Engine& eng, engine::Window& window);

  // The modes as the game or the command line set them. Kiosk mode goes to full screen.
  void apply(bool kiosk, bool clickToCarry);

  // True when the event is the desktop's and the engine must not hear it.
  bool filter(const engine::PlatformEvent& e);

  const KioskGuard& guard() const { return guard_; }
  const ClickToCarry& carry() const { return carry_; }

 private:
  void mouseTouch(ClickToCarry::Phase phase, engine::Vec2 p);

  engine::Engine& engine_;
  engine::Window& window_;
  ClickToCarry carry_;
  KioskGuard guard_;
  bool escapeLeftFullscreen_ = false;
};

}  // namespace desktop
