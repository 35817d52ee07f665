#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/jt_layer.h"

// The farmer's game, a sorting game. Three crates stand across the upper screen, each showing a
// heap of one kind of produce; loose pieces drop in from the top and lie scattered below. The
// child drags each piece into the crate with the same picture: a right piece vanishes into it,
// any other drop flies back. Plays alternate between fruit (nine pieces) and vegetables
// (eleven). When everything is sorted the crates sparkle and the game ends.
//
// A piece's tag (1, 2 or 3) names its crate: crateSigns[tag - 1]. A sorted piece stays in
// itemsLayer, shrunk to nothing.
class FarmerMiniGame : public JTLayer {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<FarmerMiniGame> create();

  FarmerMiniGame() = default;

  bool init() override;
  void setGameUI() override;

  void addFruits(engine::Node* node);
  void addVegetables(engine::Node* node);
  void playIntroSound();
  void playEndSequence() override;

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  // Read-only views for tests and tools.
  int getItemsRemaining() const { return itemsRemaining; }
  bool getVariation() const { return variation; }
  engine::Node* getSelectedItem() const { return selectedItem; }
  engine::Node* getItemsLayer() const { return itemsLayer; }
  const std::vector<engine::Sprite*>& getCrateSigns() const { return crateSigns; }
  bool isTouchEnabled() const { return touchListener && touchListener->isEnabled(); }

 private:
  // The set's crate signs and its pieces: picture, tag, place (fractions of the layer),
  // rotation, mirrored.
  struct Piece {
    const char* picture;
    int tag;
    float x, y, rotation;
    bool mirrored;
  };
  void addSet(engine::Node* node, const char* const signs[3], const Piece* pieces, int count);
  void sendSelectedItemHome();
  void depositSelectedItem(engine::Sprite* sign);

  engine::Ref<engine::TouchListener> touchListener;
  int itemsRemaining = 0;
  int introSoundId = 0;
  engine::Node* selectedItem = nullptr;
  engine::Node* itemsLayer = nullptr;
  bool variation = false;
  // The background is the base layer's `background` slot.
  std::vector<engine::Sprite*> crateSigns;
  engine::Vec2 selectedItemHome;
};
