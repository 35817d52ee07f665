#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"
#include "minigames/gardner/garden_item.h"

// The gardener's game. A canvas shows the outline of a design (a stag or a butterfly, one after
// the other across games); its pieces fan out, tilted, on the left. The child drags each piece
// onto its place: a drop near a free place of the same name snaps in, anything else springs
// back. With every place filled the canvas moves to the middle, stars burst and the game ends.
//
// Each place is a hidden sprite on the canvas named like its piece; showing it is what "filled"
// means, so a filled place never matches again and only loose pieces answer touches.
class GardnerMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();

  GardnerMiniGame();

  void setupStagGame();
  void setupButterflyGame();
  void addItem(GardenItem item);
  void moveSelectedPieceBackToOriginalPosition();
  void playEndSequence() override;

  // The two designs, in the order their pieces are added.
  static const std::vector<GardenItem>& stagItems();
  static const std::vector<GardenItem>& butterflyItems();

  // Read-only views for tests and tools.
  int getItemsRemaining() const { return itemsRemaining; }
  engine::Sprite* getCanvas() const { return canvas; }
  engine::Sprite* getCanvasShadow() const { return canvasShadow; }
  const std::vector<engine::Sprite*>& getLooseItems() const { return looseItems; }
  // The canvas's places (every child but the outline), in drawing order.
  std::vector<engine::Node*> getPlaces() const;

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override { return {looseItems.begin(), looseItems.end()}; }
  void onPickUp(engine::Node* piece) override;
  void onDrop(engine::Node* piece) override;
  // Springs back to its place on the table, tilted again.
  engine::Ref<engine::FiniteTimeAction> homeward(engine::Node* piece, engine::Vec2 home) override;
  void addDesign(const char* outline, const std::vector<GardenItem>& items);

  int itemsRemaining = 0;
  float selectedItemRotation = 0;
  // The background is the base layer's `background` slot.
  engine::Sprite* canvasShadow = nullptr;
  engine::Sprite* canvas = nullptr;
  std::vector<engine::Sprite*> looseItems;
};
