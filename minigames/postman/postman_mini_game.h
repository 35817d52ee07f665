#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// The postman's game. A street shows three mailboxes with house numbers; three numbered parcels
// pop up along the road. The child drags each parcel to the mailbox with its number: near the
// right mailbox it slides in and the number is said, anywhere else it hops back. After three
// deliveries the street slides away and a second one slides in; after the second street the
// postman drives off in the mail van and the game ends.
//
// Matching is carried by tags: a parcel's tag is its number, a mailbox's tag its house number,
// or -1 once it has its parcel; a delivered parcel is out of play.
class PostmanMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<PostmanMiniGame> create();

  PostmanMiniGame();

  // The three mailboxes of the current street, on a new street that slides in when animated.
  void addHousesAnimated(bool animated);
  // The three parcels of the current street, popping up one after another.
  void addPackagesToBeDelivered();
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getParcelsLeft() const { return parcelsLeft; }
  engine::Sprite* getStreet() const { return street; }
  // Every mailbox and parcel created in this game, in creation order (they only grow). Held,
  // so they stay valid after the end takes the last street off the screen.
  const std::vector<engine::Ref<engine::Sprite>>& getMailboxes() const { return mailboxes; }
  const std::vector<engine::Ref<engine::Sprite>>& getParcels() const { return parcels; }
  const std::vector<int>& getHouseNumbers() const { return houseNumbers; }

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override;
  void onPickUp(engine::Node* parcel) override;
  void onDrop(engine::Node* parcel) override;
  void deliver(engine::Sprite* mailbox);
  void nextStreet();
  void driveOff(engine::Sprite* truck, const std::vector<engine::Sprite*>& wheels);

  int parcelsLeft = 0;
  engine::Sprite* street = nullptr;
  std::vector<engine::Ref<engine::Sprite>> mailboxes;
  std::vector<engine::Ref<engine::Sprite>> parcels;
  std::vector<int> houseNumbers;
};
