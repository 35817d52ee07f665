#pragma once

#include <vector>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

// The fire engine: a body on three wheels with a ladder crane that turns around its pivot, a
// basket at the crane's tip kept level, and a water jet from the basket. A drag anywhere on the
// truck, the basket or the crane drives the truck sideways and turns the crane like a dial.
class Firetruck : public engine::Sprite {
 public:
  static engine::Ref<Firetruck> create();

  void moveTruckBy(float dx, float duration, bool animated);
  // World point where the jet lands.
  engine::Vec2 getWaterDropPosition() const;
  void startWatering();
  void stopWateringAnimated(bool animated);
  void showCraneMovement();

  engine::Sprite* getCrane() const { return crane; }
  engine::Sprite* getCarrier() const { return carrier; }
  engine::Sprite* getWater() const { return water; }
  const std::vector<engine::Sprite*>& getWheels() const { return wheels; }
  int getWaterSoundId() const { return waterSoundId; }
  engine::Node* getSelectedPart() const { return selectedPart; }

 private:
  bool initOptions();
  void addEvents();
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);

  float savedCraneRotation = 0;
  engine::Node* selectedPart = nullptr;
  int waterSoundId = 0;
  engine::Sprite* water = nullptr;
  engine::Sprite* carrier = nullptr;
  engine::Sprite* crane = nullptr;
  engine::ColorLayer* waterDropMarker = nullptr;
  std::vector<engine::Sprite*> wheels;
  engine::Ref<engine::TouchListener> listener;
};
