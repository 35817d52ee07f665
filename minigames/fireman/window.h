#pragma once

#include "engine/scene/sprite.h"

// One window of the burning building. It can be set on fire (flames after half a second and a
// looping crackle); half a second of being sprayed puts it out: the flames die down, smoke
// rises for good and a word of praise is spoken.
class Window : public engine::Sprite {
 public:
  static engine::Ref<Window> create();

  void setIsOnFire(bool flag);
  void setIsBeingSprayed(bool sprayed);
  void stopFireSound();
  void putFireOutIfStillBeingSprayed(float dt);

  bool getIsOnFire() const { return isOnFire; }
  bool getHasCaughtFire() const { return hasCaughtFire; }
  engine::Sprite* getHighlight() const { return highlight; }

  // The tag of the running flame animation.
  static constexpr int kFireActionTag = 10;

 private:
  bool initOptions();
  void makeSmoke();

  engine::Sprite* highlight = nullptr;
  bool isOnFire = false;
  bool hasCaughtFire = false;
  bool isBeingSprayed = false;
  int fireSoundId = 0;
};
