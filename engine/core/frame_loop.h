#pragma once

#include <functional>
#include <vector>

#include "engine/core/window.h"

namespace engine {

class Application;
class Engine;

// The game's main loop, in one place: window events become engine input, the clock advances in
// fixed steps of the engine's animation interval, and a frame is drawn only when something
// changed. A desktop calls run(), which sleeps between frames; a browser calls runOneFrame()
// from its own frame callback, which never blocks.
class FrameLoop {
 public:
  // All three must outlive the loop.
  FrameLoop(Engine& engine, Window& window, Application& app);

  // Draws every stepped frame, changed or not (to measure what a frame costs).
  void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  // Sees every window event before the engine does; returning true keeps it from the engine
  // (a host's own keys, or a mouse mode of its own).
  using EventFilter = std::function<bool(const PlatformEvent&)>;
  void setEventFilter(EventFilter filter) { filter_ = std::move(filter); }

  // One pass: the pending events, every fixed step due by the window's clock, and a draw and
  // present if anything changed. A stall longer than a quarter of a second counts as one step,
  // so a dragged window or a debugger does not make the game race to catch up. False once the
  // engine has ended (the host stops calling then).
  bool runOneFrame();
  // The desktop's loop: runOneFrame, then sleeps until the next step is due or an event comes;
  // with nothing moving it sleeps until an event, so a still screen costs no CPU. Returns 0 when
  // the engine ends.
  int run();

  // Runs `fn` once, after the first frame has been shown: what the window needs but the first
  // frame does not (its icon) waits for it.
  void setAfterFirstFrame(std::function<void()> fn) { afterFirst_ = std::move(fn); }
  // A frame has been shown; a host that presents frames itself (a script run) calls it too.
  void framePresented();

  // Hands one window event to the engine and the application.
  void handle(const PlatformEvent& event);
  // The application goes to the background (touches in progress are cancelled) or comes back.
  void enterBackground();
  void enterForeground();
  // Draws the running scene into the renderer (not presented); the draw calls it took.
  int draw();

 private:
  // The next step is due at once: after a sleep the clock starts afresh.
  void restartClock();
  // Draws and shows only the changed boxes; false (nothing shown) when the window cannot.
  bool drawParts(const std::vector<Rect>& parts);

  Engine& engine_;
  Window& window_;
  Application& app_;
  EventFilter filter_;
  std::function<void()> afterFirst_;
  bool drawEveryFrame_ = false;
  double last_;
  double owed_ = 0;
};

}  // namespace engine
