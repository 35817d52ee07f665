#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// The mechanic's game. A grey car stands raised on a jack with its front wheel missing. The
// child drags the wheel, out of three, that matches the car's rear wheel onto the empty place;
// the car comes down and three spray guns appear. The gun of the car's true colour, dragged over
// the car, wipes the grey coat away; once nine tenths of it are gone the car drives off with
// stars and the next one arrives. Two cars make a game.
//
// The grey coat is a render texture on the car holding a grey copy of it; painting stamps an
// opaque splat into it with a blend that clears what it covers, so the coloured car shows.
class MechanicMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<MechanicMiniGame> create();

  MechanicMiniGame();

  void addCarWithWheelOption(int wheelNumber, const std::string& colour);
  void showWheelOptions();
  void hideWheelOptions();
  void showColorOptions();
  void hidePaintOptions();
  void checkHowMuchDone(float dt);
  void moveCarOutAndShowAnotherCar(bool showAnother);
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getState() const { return state; }
  int getCarIndex() const { return carIndex; }
  int getCarsRemaining() const { return carsRemaining; }
  int getSpraySoundId() const { return spraySoundId; }
  bool getPaintHintPlayed() const { return paintHintPlayed; }
  const std::string& getCarColour() const { return carColour; }
  const std::vector<int>& getWheelNumbers() const { return wheelNumbers; }
  const std::vector<std::string>& getColours() const { return colours; }
  const std::vector<engine::Node*>& getWheelOptions() const { return wheelOptions; }
  const std::vector<engine::Node*>& getPaintOptions() const { return paintOptions; }
  engine::Sprite* getCar() const { return car; }
  engine::Sprite* getCarJack() const { return carJack; }
  engine::Sprite* getFrontWheel() const { return frontWheel; }
  engine::RenderTexture* getOverlay() const { return overlay; }

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override;
  void onPickUp(engine::Node* item) override;
  // A gun of the car's colour paints where it goes; another one is sent back once it strays.
  void onSelectedItemMoved(engine::Touch* touch) override;
  void onDrop(engine::Node* item) override;
  void onDragCancelled(engine::Node*) override { stopSpraySound(); }
  engine::Ref<engine::FiniteTimeAction> homeward(engine::Node* item, engine::Vec2 home) override;
  // Draws one splat into the grey coat at `p`, given in the car's space.
  void stampSplat(engine::Vec2 p);
  void stopSpraySound();

  int state = 0;
  int carIndex = 0;
  int carsRemaining = 2;
  int spraySoundId = 0;
  bool paintHintPlayed = false;
  // Paint went onto the coat since its coverage was last read.
  bool paintedSinceCheck = false;
  // The background is the base layer's `background` slot.
  engine::Sprite* car = nullptr;
  engine::Sprite* carJack = nullptr;
  engine::Sprite* rearWheel = nullptr;
  engine::Sprite* frontWheel = nullptr;
  // Kept alive here as well as by the overlay's drawing: it is stamped once per paint stage.
  engine::Ref<engine::Sprite> firstSplat;
  std::string carColour;
  std::vector<int> wheelNumbers;
  std::vector<std::string> colours;
  std::vector<engine::Node*> wheelOptions;
  std::vector<engine::Node*> paintOptions;
  engine::RenderTexture* overlay = nullptr;
};
