#pragma once

#include <cmath>

#include <vector>

#include "engine/base/geometry.h"

namespace engine {

// What a window tells the game, already in engine terms: no backend type reaches the loop.
struct PlatformEvent {
  enum class Type {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    BackPressed,
    BackReleased,
    Quit,
    Background,
    Foreground,
    Resized,
    ToggleFullscreen,
    // The window's close button (Quit: the program is asked to end, by a signal or the system).
    CloseRequested,
    // The mouse moving with no button held (touches come only with the button held).
    Hover,
    // Ctrl+Alt+Q went down (again while held: key repeat), and one of its keys went up.
    QuitChordPressed,
    QuitChordReleased
  };
  Type type = Type::Quit;
  int touchId = 0;
  Vec2 pixel;           // window pixels, origin top-left (touches)
  Size size;            // window pixels (resize)
  bool mouse = false;   // the touch or hover came from the mouse
  bool escape = false;  // the back key was Escape
};

// What a backend provides the frame loop: its events, its clock and its screen. A new platform
// implements this (the SDL one lives in engine/sdl/); the loop itself is shared.
class Window {
 public:
  virtual ~Window() = default;
  // Pending events, in the order they happened. Never waits.
  virtual std::vector<PlatformEvent> pollEvents() = 0;
  // Waits at most `ms` milliseconds for an event, leaving it queued for pollEvents. A host that
  // schedules frames itself (a browser) never has this called.
  virtual void waitEvents(int ms) = 0;
  // Sleeps `seconds`; events that come meanwhile stay queued for pollEvents. By default it
  // waits on events instead, to the next millisecond.
  virtual void sleepFor(double seconds) { waitEvents(static_cast<int>(std::ceil(seconds * 1000))); }
  // Seconds from a monotonic clock (any origin).
  virtual double now() const = 0;
  // Shows what the last drawFrame flushed.
  virtual void present() = 0;
  // A backend that keeps the screen's pixels from one frame to the next can draw and show
  // only a part of it. limitDrawing confines the following draws to a box (world points; null
  // lifts the limit) and says whether it can; presentParts then shows just those boxes.
  virtual bool limitDrawing(const Rect* /*world*/) { return false; }
  virtual void presentParts(const std::vector<Rect>& /*world*/) { present(); }
  // Window pixel (origin top-left) to view points (origin bottom-left).
  virtual Vec2 pixelToPoint(Vec2 pixel) const = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual bool isFullscreen() const = 0;
};

}  // namespace engine
