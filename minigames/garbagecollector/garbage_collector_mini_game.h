#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// The garbage collector's game. Six pieces of rubbish lie on the pavement below three bins
// (food, paper, plastic); the child drags each piece into its bin. Picking a piece up says its
// kind; a drop within reach of the right bin swallows it, anything else sends it home with a
// gentle correction. The very first game introduces the bins one by one before touch opens.
// Two rubbish sets alternate from one game to the next, set 1 on a fresh store.
//
// Kinds are carried by tags, the same on a bin and on the pieces that belong in it.
class GarbageCollectorMiniGame : public MiniGame {
 public:
  enum Kind { kFood = 1, kPaper = 2, kPlastic = 3 };

  static engine::Ref<engine::Scene> createScene();

  GarbageCollectorMiniGame();

  void addTrashSet1(engine::Node* parent);
  void addTrashSet2(engine::Node* parent);
  // Says the kind of the piece; a tag outside the three kinds says nothing.
  void playHintForItem(engine::Node* item);
  void playIntroSound();
  // The first-play hint: it names each bin as the bin pulses; touch opens with the last pulse.
  void playBinHint();
  void enableTouch();
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getItemsRemaining() const { return itemsRemaining; }
  engine::Node* getItemsLayer() const { return itemsLayer; }
  engine::Sprite* getBin(int kind) const;

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override;
  void onPickUp(engine::Node* piece) override;
  void onDrop(engine::Node* piece) override;
  void addTrashSet(engine::Node* parent, int set);
  // The drop missed its own bin: correction, and the piece floats home with touch closed.
  void sendBack();
  void swallowSelectedItem(engine::Sprite* bin);

  int itemsRemaining = 6;
  engine::Sprite* foodBin = nullptr;
  engine::Sprite* paperBin = nullptr;
  engine::Sprite* plasticBin = nullptr;
  engine::Node* itemsLayer = nullptr;
};
