#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/window.h"

namespace engine::sdl {

class SdlWindow;

// SDL's events as the engine's PlatformEvents. Which SDL event becomes what is a table in
// sdl_input.cpp: one row per event type, and rows for the keys and the window's changes.
class SdlInput {
 public:
  explicit SdlInput(const SdlWindow& window) : window_(window) {}

  // Every pending event, in order. Never waits.
  std::vector<PlatformEvent> poll();

  // A finger's id for the engine: small numbers from 1, the mouse being 0, kept while it is down.
  int fingerId(int64_t sdlFinger, bool lifted);

  const SdlWindow& window() const { return window_; }

 private:
  const SdlWindow& window_;
  std::map<int64_t, int> fingers_;
  int nextFinger_ = 1;
};

}  // namespace engine::sdl
