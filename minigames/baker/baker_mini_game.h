#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// The baker's game. A tray slides in with four finished model cupcakes on top and four plain
// ones below. The child drags frostings from two plates onto the plain cupcakes to match the
// models above them, then toppings from two cards the same way; after the fourth topping the
// tray moves to the centre, sparkles, and the game ends.
//
// Matching is carried by tags: a frosting or topping option has its index as tag (0 or 1); a
// plain cupcake has the tag of the frosting it needs, and its one child, a hidden topping, the
// tag of the topping it needs. Whatever has been completed gets tag -1 and never matches again.
class BakerMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<BakerMiniGame> create();

  BakerMiniGame();

  void showFrostingOptions();
  void showToppingOptions();
  void highlightFrostingOptions();
  // 0: frosting phase, 1: topping phase. Opens touch.
  void updateStateTo(int s);
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getState() const { return state; }
  engine::Sprite* getTray() const { return tray; }
  // Entries 0-3: the models (top row); 4-7: the cupcakes to decorate; both left to right.
  const std::vector<engine::Sprite*>& getCupcakes() const { return cupcakes; }
  const std::vector<engine::Sprite*>& getFrostingOptions() const { return frostingOptions; }
  const std::vector<engine::Sprite*>& getToppingOptions() const { return toppingOptions; }
  const std::vector<int>& getFrostingPattern() const { return frostingPattern; }

 private:
  void startGame() override;
  std::vector<engine::Node*> dragCandidates() override;
  void onPickUp(engine::Node* option) override;
  void onDrop(engine::Node* option) override;
  // An option travels on its plate or card: that is what rises above the other one.
  engine::Node* liftedNodeOf(engine::Node* option) override { return option->getParent(); }
  void playHintStep();
  ShownMove moveToShow() override;
  void dropFrosting();
  void dropTopping();
  // A drop that matched nothing: the item floats home with touch closed until it is there.
  void sendBack();
  // The bottom-row cupcakes within the drop distance of the selected item, left to right.
  std::vector<engine::Sprite*> cupcakesNearSelectedItem() const;
  void removePanelsOf(std::vector<engine::Sprite*>& options);

  int state = 0;
  int frostingCount = 0;
  int toppingCount = 0;
  // The background is the base layer's `background` slot.
  engine::Sprite* tray = nullptr;
  std::vector<engine::Sprite*> frostingOptions;
  std::vector<engine::Sprite*> toppingOptions;
  std::vector<std::string> frostingNames;
  std::vector<std::string> toppingNames;
  std::vector<int> frostingPattern;
  std::vector<int> toppingPattern;
  std::vector<engine::Sprite*> cupcakes;
};
