#pragma once

#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"

// A question put to whoever is at the screen, over everything on it: the screen is dimmed and no
// touch reaches what lies below until it is answered or cancelled. The newest open one is on top.
class Overlay : public engine::ColorLayer {
 public:
  ~Overlay() override;

  // Puts it on the running scene above everything. False when there is no running scene.
  bool show();
  // Takes it away without an answer: the screen goes on as it was.
  virtual void cancel() { close(); }
  void close();

  // The topmost overlay open on the running scene, or none.
  static Overlay* top();
  // For the back key: cancels the topmost overlay of the running scene. False if there is none.
  static bool cancelTop();

 protected:
  // `dim`: the opacity of the black that covers the screen.
  bool initOverlay(unsigned char dim);

 private:
  static std::vector<Overlay*>& openOverlays();
  engine::Ref<engine::TouchListener> listener_;
};
