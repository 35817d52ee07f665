#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"

namespace testing_support {

// What the base's drag checks (mini_game_base_test.cpp) need to know of a game played by
// dragging: a spot where letting an item go is a miss, the items to leave alone, and whether its
// items can be taken while they still move into place. Every game of the helper list gets the
// base's other checks without a row; a drag game adds its row from its own test file:
//   const bool kDragRow = testing_support::addDragRow({"baker", engine::Vec2(650, 660)});
struct DragRow {
  std::string name;
  engine::Vec2 nowhere;
  std::function<bool(const engine::Node*)> avoid = nullptr;
  bool movesIntoPlace = false;
};

// Adds (or replaces) a game's row; returns true, for use in a static initialiser. The rows are
// read when the tests are set up, after every static initialiser has run.
bool addDragRow(DragRow row);

}  // namespace testing_support
