#pragma once

#include <vector>

#include "engine/scene/scene.h"
#include "framework/mini_game.h"
#include "minigames/fireman/firetruck.h"
#include "minigames/fireman/window.h"

// The fireman's game: nine windows on a building, five of which catch fire one after another.
// The child drives the truck and turns its crane to aim the running jet; a check once a second
// tells the window on fire whether the jet lands on it. After the fifth fire the jet stops and
// five firefighters cheer. The first play opens with a spoken hint and a short demonstration.
class FiremanMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();

  FiremanMiniGame();
  ~FiremanMiniGame() override;
  void playIntructionsAndShowGestures();
  void showFireInNextWindow();
  void enableGestures();
  void playEndSequence() override;
  // One fire check; run every second once play has begun.
  void checkFires();

  int getFiresToLight() const { return firesToLight; }
  const std::vector<Window*>& getWindows() const { return windows; }
  Firetruck* getFiretruck() const { return firetruck; }
  bool isCheckRunning() const { return isScheduled(kCheckKey); }

  static constexpr const char* kCheckKey = "fireCheck";
  // The jet puts a window out when it lands strictly closer than this, in points.
  static constexpr float kSprayDistance = 40;
  // How far inside the right edge the truck's middle may stand and still land the jet on the
  // hardest window; and the shortest the jet is made for a narrow screen.
  static constexpr float kReachMargin = 40;
  static constexpr float kShortestJet = 0.5f;

 private:
  // All play goes through the truck's own listener: the base's drag has nothing to pick up.
  void startGame() override;
  ShownMove moveToShow() override;
  void startFireCheck();
  void fitJetToScreen();

  // Fires still to be started after the one burning now: five burn in all.
  int firesToLight = 5;
  std::vector<Window*> windows;
  Firetruck* firetruck = nullptr;
};
