#pragma once

// Answers the parental gate as an adult would: reads its question and taps the keys.
#include "app/parental_gate.h"
#include "engine/scene/node.h"
#include "headless.h"

namespace testing_support {

inline engine::Vec2 centreOf(engine::Node* n) {
  engine::Rect b = n->getWorldBoundingBox();
  return {b.midX(), b.midY()};
}

inline ParentalGate* openGate() { return dynamic_cast<ParentalGate*>(Overlay::top()); }

// Taps the gate's answer. False if no gate is open.
inline bool answerGate(Headless& h) {
  ParentalGate* gate = openGate();
  if (!gate) return false;
  std::vector<int> q = gate->question();
  for (int d : q) h.tap(centreOf(gate->keyFor(d)));
  return true;
}

}  // namespace testing_support
