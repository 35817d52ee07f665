#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// The doctor's game. A patient sits in the surgery window wearing a capital letter; three
// syringes on trays carry small-letter tags. The child drags the syringe whose tag matches the
// patient's letter onto the patient (the right one counts wherever it is let go), then pushes
// the big syringe's plunger to the right until the medicine is three quarters gone. Two
// patients are treated; then the waiting room shows both of them with their letters.
//
// The right syringe carries tag 1; each syringe's name is its capital letter.
class DoctorMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  static engine::Ref<DoctorMiniGame> create();

  DoctorMiniGame();

  bool init() override;

  void setupGameEnd();
  void showNextPatient();
  void showSyringeOptions();
  void showPatientHandAndLargeSyringe();
  void updateStateTo(int s);
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getState() const { return state; }
  const std::vector<engine::Sprite*>& getTrays() const { return trays; }
  const std::vector<std::string>& getPatients() const { return patients; }
  const std::vector<std::string>& getLetters() const { return letters; }
  const std::string& getCurrentLetter() const { return currentLetter; }
  engine::Sprite* getTargetDot() const { return targetDot; }
  engine::Sprite* getPlunger() const { return plunger; }
  engine::Sprite* getMedicineLevel() const { return medicineLevel; }
  engine::Sprite* getPatient() const { return patient; }

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  // A syringe is dragged like any item; the big syringe's plunger is pushed to the right.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  std::vector<engine::Node*> dragCandidates() override;
  // A syringe rides on its tray: the tray is what rises.
  engine::Node* liftedNodeOf(engine::Node* syringe) override { return syringe->getParent(); }
  void onPickUp(engine::Node* syringe) override;
  // Says the letter of the syringe picked up, if it has not been said yet.
  void sayLetter();
  void onDrop(engine::Node* syringe) override;
  void letGoOfPlunger();

  int state = 0;
  // The letter of the syringe just picked up, until it is said.
  std::string letterToSay;
  int syringeSoundId = 0;
  // The finger on the plunger, or -1.
  int plungerTouch = -1;
  // The base layer's `background` slot shows it; this is the game's extra hold on it, so it can
  // be taken off and put back in front of the waiting room.
  engine::Ref<engine::Sprite> backgroundHold;
  engine::Sprite* endBackground = nullptr;
  // Held by the game: built once per injection and taken off the scene after it.
  engine::Ref<engine::Sprite> bigSyringe;
  engine::Sprite* plunger = nullptr;
  engine::Sprite* medicineLevel = nullptr;
  engine::Sprite* patientWindow = nullptr;
  engine::Sprite* targetDot = nullptr;
  engine::Sprite* patient = nullptr;
  engine::Vec2 plungerStart;
  std::vector<std::string> patients;
  std::vector<std::string> letters;
  // The two patients of this game and the letters they wear, for the waiting room at the end.
  std::vector<std::string> treated;
  std::vector<std::string> treatedLetters;
  std::vector<engine::Sprite*> trays;
  std::string currentLetter;
  engine::Color3B medicineColour{255, 255, 255};
};
