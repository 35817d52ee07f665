#pragma once

// A window for driving the engine's FrameLoop by hand: its clock is set by the test, the events
// it is given come out of the next poll, and points are window pixels unchanged.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/window.h"

namespace testing_support {

class HandWindow : public engine::Window {
 public:
  std::vector<engine::PlatformEvent> pollEvents() override { return std::exchange(queued, {}); }
  void waitEvents(int ms) override {
    waits.push_back(ms);
    clock += onWait ? onWait(*this) : ms / 1000.0;
  }
  void sleepFor(double seconds) override {
    sleeps.push_back(seconds);
    clock += onWait ? onWait(*this) : seconds;
  }
  double now() const override { return clock; }
  void present() override { ++presents; }
  engine::Vec2 pixelToPoint(engine::Vec2 pixel) const override { return pixel; }
  void setFullscreen(bool on) override { fullscreen = on; }
  bool isFullscreen() const override { return fullscreen; }

  // Queues an event; the reference lets a test set its other fields.
  engine::PlatformEvent& push(engine::PlatformEvent::Type type, engine::Vec2 pixel = {}) {
    engine::PlatformEvent e;
    e.type = type;
    e.pixel = pixel;
    queued.push_back(e);
    return queued.back();
  }

  double clock = 100;
  std::vector<engine::PlatformEvent> queued;
  // The timeouts asked of waitEvents, the sleeps asked (seconds), and how long either lasts
  // (seconds; by default the whole time asked).
  std::vector<int> waits;
  std::vector<double> sleeps;
  std::function<double(HandWindow&)> onWait;
  int presents = 0;
  bool fullscreen = false;
};

}  // namespace testing_support
