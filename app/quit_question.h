#pragma once

#include "app/overlay.h"
#include "engine/ui/button.h"

// Asked by the back key on the home screen before the game closes, in pictures a child
// understands: a small open door (leave) and a big tick (stay). The back key again, like the
// tick, stays.
class QuitQuestion : public Overlay {
 public:
  // Opens it on the running scene (none if there is no scene).
  static QuitQuestion* ask();
  bool init();

  void leave();
  void stay() { cancel(); }

  engine::Button* doorButton() const { return door_; }
  engine::Button* stayButton() const { return stay_; }

 private:
  engine::Button* door_ = nullptr;
  engine::Button* stay_ = nullptr;
};
