#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/jt_layer.h"

// The doctor's game. A patient sits in the surgery window wearing a capital letter; three
// syringes on trays carry small-letter tags. The child drags the syringe whose tag matches the
// patient's letter onto the patient (the right one counts wherever it is let go), then pushes
// the big syringe's plunger to the right until the medicine is three quarters gone. Two
// patients are treated; then the waiting room shows both of them with their letters.
//
// The right syringe carries tag 1; each syringe's name is its capital letter.
class DoctorMiniGame : public JTLayer {
 public:
  static engine::Ref<engine::Scene> createScene();
  static engine::Ref<DoctorMiniGame> create();

  DoctorMiniGame() = default;

  bool init() override;
  void setGameUI() override;

  void setupGameEnd();
  void showNextPatient();
  void showSyringeOptions();
  void showPatientHandAndLargeSyringe();
  void updateStateTo(int s);
  void playEndSequence() override;

  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void onTouchEnded(engine::Touch* touch);

  // Read-only views for tests and tools.
  int getState() const { return state; }
  engine::Node* getSelectedItem() const { return selectedItem; }
  const std::vector<engine::Sprite*>& getTrays() const { return trays; }
  const std::vector<std::string>& getPatients() const { return patients; }
  const std::vector<std::string>& getLetters() const { return letters; }
  const std::string& getCurrentLetter() const { return currentLetter; }
  engine::Sprite* getTargetDot() const { return targetDot; }
  engine::Sprite* getPlunger() const { return plunger; }
  engine::Sprite* getMedicineLevel() const { return medicineLevel; }
  engine::Sprite* getPatient() const { return patient; }
  bool isTouchEnabled() const { return touchListener && touchListener->isEnabled(); }

 private:
  engine::Ref<engine::TouchListener> touchListener;
  int state = 0;
  int syringeSoundId = 0;
  engine::Node* selectedItem = nullptr;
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
  engine::Vec2 selectedItemHome;
  engine::Vec2 plungerStart;
  std::vector<std::string> patients;
  std::vector<std::string> letters;
  std::vector<engine::Sprite*> trays;
  std::string currentLetter;
  engine::Color3B medicineColour{255, 255, 255};
};
