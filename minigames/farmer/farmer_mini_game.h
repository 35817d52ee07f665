#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// The farmer's game, a sorting game. Three crates stand across the upper screen, each showing a
// heap of one kind of produce; loose pieces drop in from the top and lie scattered below. The
// child drags each piece into the crate with the same picture: a right piece vanishes into it,
// any other drop flies back. Plays alternate between fruit (nine pieces) and vegetables
// (eleven). When everything is sorted the crates sparkle and the game ends.
//
// A piece's tag (1, 2 or 3) names its crate: crateSigns[tag - 1]; a drop anywhere on that crate,
// or near its heap, puts it in. A sorted piece stays in itemsLayer, shrunk to nothing and
// hidden, and is never picked up again.
class FarmerMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<FarmerMiniGame> create();

  FarmerMiniGame();

  void addFruits(engine::Node* node);
  void addVegetables(engine::Node* node);
  void playIntroSound();
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getItemsRemaining() const { return itemsRemaining; }
  engine::Node* getItemsLayer() const { return itemsLayer; }
  const std::vector<engine::Sprite*>& getCrateSigns() const { return crateSigns; }

 private:
  // The set's crate signs and its pieces: picture, tag, place (fractions of the layer),
  // rotation, mirrored.
  struct Piece {
    const char* picture;
    int tag;
    float x, y, rotation;
    bool mirrored;
  };
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override;
  void onPickUp(engine::Node* piece) override;
  void onDrop(engine::Node* piece) override;
  void addSet(engine::Node* node, const char* const signs[3], const Piece* pieces, int count);
  void depositSelectedItem(engine::Sprite* sign);

  int itemsRemaining = 0;
  engine::Node* itemsLayer = nullptr;
  // The background is the base layer's `background` slot.
  std::vector<engine::Sprite*> crateSigns;
  // The pieces already in their crates.
  std::set<const engine::Node*> sorted;
};
