#pragma once

#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

// The fire engine: a body on three wheels with a ladder crane that turns around its pivot, a
// basket at the crane's tip kept level, and a water jet from the basket. A drag anywhere on the
// truck, the basket or the crane drives the truck sideways and turns the crane like a dial. One
// finger drives it at a time, and it never leaves the screen: its middle stays between the
// screen's edges, so at least half of its body is always in sight.
class Firetruck : public engine::Sprite {
 public:
  static engine::Ref<Firetruck> create();

  // Moves the truck sideways by dx, or less where dx would take its middle off the screen.
  void moveTruckBy(float dx, float duration, bool animated);
  // Where the truck's middle comes to rest once the moves under way are over.
  float getDestinationX() const;
  // World point where the jet lands.
  engine::Vec2 getWaterDropPosition() const;
  void startWatering();
  void stopWateringAnimated(bool animated);
  void showCraneMovement();
  // How far left of the truck's middle the jet lands when the crane is turned so that it lands
  // at `worldHeight` (the nearest the crane's angles come to it). The crane is left as it was.
  float reachLeftAt(float worldHeight);
  // The jet's length as a share of its full picture; its landing point moves with it.
  void setJetLength(float share);

  engine::Sprite* getCrane() const { return crane; }
  engine::Sprite* getCarrier() const { return carrier; }
  engine::Sprite* getWater() const { return water; }
  engine::Node* getSelectedPart() const { return selectedPart; }

 private:
  bool initOptions();
  void addEvents();
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEndedOrCancelled(engine::Touch* touch);
  // The crane at `angle`, the basket level and the jet tilted with it.
  void turnCraneTo(float angle);

  float savedCraneRotation = 0;
  engine::Node* selectedPart = nullptr;
  // The finger driving the truck, or -1.
  int drivingTouch = -1;
  // Set by the first move: where the moves under way take the truck's middle.
  bool destinationKnown = false;
  float destinationX = 0;
  int waterSoundId = 0;
  engine::Sprite* water = nullptr;
  engine::Sprite* carrier = nullptr;
  engine::Sprite* crane = nullptr;
  engine::ColorLayer* waterDropMarker = nullptr;
  std::vector<engine::Sprite*> wheels;
  engine::Ref<engine::TouchListener> listener;
};
