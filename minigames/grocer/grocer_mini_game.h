#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu.h"
#include "framework/mini_game.h"
#include "minigames/grocer/grocery_item.h"

// The grocer's counting game. A customer's shopping lies on a checkout belt: eight or nine
// items of three kinds. The register's screen shows one kind, a voice names it, and the child
// presses the key for how many of that kind lie on the belt. A right count makes those items
// pulse left to right; a wrong one says so gently and asks the same kind again. When every kind
// is counted the belt carries the shopping off and the customer cheers.
//
// Kinds are asked in byte-wise order of their names (apple, banana, grapes; cheese, milk,
// yoghurt). Fruit and dairy loads alternate from one game to the next, dairy on a fresh store.
// The game has no state number: progress is what is left in the remaining counts and whether
// the keys are on.
class GrocerMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  static engine::Ref<GrocerMiniGame> create();

  GrocerMiniGame();

  // Puts the load on the belt and counts each kind. `count` rows of `items`, in order.
  void addGroceryItems(const GroceryItem* items, int count);
  // One of the four fruit (or dairy) loads, drawn with the engine's random engine.
  void addFruits();
  void addDairyItems();

  // The first kind still to count goes on the register's screen; the keys come on.
  void showNextItemOnDisplay();
  // "Count the..." (the three lines take turns across the whole run), then the kind's name
  // while its picture pulses. The name is misspelt on purpose: other screens call it so.
  void highightItemOnDisplay();
  // The counting task for the item on the display: let's count, its name, press the number.
  std::vector<std::string> countingTask() const;
  // Every key's handler; the key's tag is its number.
  void keyPressed(engine::MenuItem* key);
  void enableKeyPad();
  void disableKeyPad();
  void playEndSequence() override;

  // Which of the three let's-count lines plays next (0..2). It lives for the whole run and is
  // shared by every grocer game; tests put it back to the start of a run.
  static int getLetsCountIndex();
  static void resetLetsCountIndexForTests();

  bool isDairy() const { return variation; }
  const std::map<std::string, int>& getRemainingCounts() const { return remainingCounts; }
  engine::Node* getBeltContainer() const { return beltContainer; }
  engine::Sprite* getBelt() const { return beltPicture; }
  engine::Menu* getKeypadMenu() const { return keypadMenu; }
  engine::Sprite* getNumberDisplay() const { return numberDisplay; }
  engine::Sprite* getItemDisplay() const { return itemDisplay; }
  engine::Sprite* getCustomer() const { return customer; }

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  bool waitsForChild() override;
  void buildScreen();
  // Compares the pressed number with the count of the kind on the screen.
  void judge(int number);
  // The right count: pulse the kind's items from left to right, then praise and go on.
  void countedRight(int number);
  // Once the count has been said: the next kind, or the belt and the end.
  void afterTheCount(bool last);
  void carryShoppingAway();

  // std::string orders by plain byte comparison, so the first entry is the kind to ask next.
  std::map<std::string, int> remainingCounts;
  engine::Node* beltContainer = nullptr;
  engine::Sprite* beltPicture = nullptr;
  // The x, on the screen, of a place of the load given as a share of the design width.
  float onTheBelt(float designShare) const;
  engine::Menu* keypadMenu = nullptr;
  // The kind on the display has been asked for (or the child pressed a key before it was).
  bool taskAsked = false;
  engine::Sprite* numberDisplay = nullptr;
  engine::Sprite* itemDisplay = nullptr;
  engine::Sprite* customer = nullptr;
};
