#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"
#include "minigames/policeofficer/feature.h"

// The police officer's game: the child draws a wanted poster. A paper pad on the left shows one
// page at a time (hair, eyes, nose, mouth, ears), each with a label picture and three options;
// the voice and the speech bubble say what the criminal had. Picking up the matching option and
// letting it go anywhere puts that part on the poster's face and turns the page; any other
// option (or the label) springs back with a buzz and a gentle correction. After the fifth part
// the criminal stands behind bars, stars burst, and the game ends.
//
// The right option of a page carries tag 1; the others keep the engine's default tag. The game
// keeps no state number: progress is the current page, the placed count and whether the touch
// listener is enabled (only while a page waits for the child).
class PoliceOfficerMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<PoliceOfficerMiniGame> create();

  PoliceOfficerMiniGame();

  // Each builds one page on the pad, draws the criminal's option for it and returns the page.
  engine::Sprite* addHairOptionsToPaperPad();
  engine::Sprite* addEyesOptionsToPaperPad();
  engine::Sprite* addNoseOptionsToPaperPad();
  engine::Sprite* addMouthOptionsToPaperPad();
  engine::Sprite* addEarOptionsToPaperPad();

  // Shows the page and opens touch / hides it and closes touch.
  void activateFeaturePage(engine::Node* page);
  void deActivateFeaturePage(engine::Node* page);
  // Puts the picture on the current face part and moves the game on.
  void showFeature(const std::string& pictureName);
  void playEndSequence() override;

  // Read-only views for tests and tools.
  int getCurrentPage() const { return currentPage; }
  int getPlacedCount() const { return placedCount; }
  engine::Sprite* getPoster() const { return poster; }
  engine::Sprite* getFace() const { return face; }
  engine::Sprite* getPaperPad() const { return paperPad; }
  // In page order: hair, eyes, nose, mouth, ears.
  const std::vector<engine::Sprite*>& getFaceParts() const { return faceParts; }
  const std::vector<engine::Sprite*>& getPages() const { return pages; }
  const std::vector<engine::Ref<Feature>>& getCriminalFeatures() const { return criminalFeatures; }

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override;
  void onPickUp(engine::Node*) override;
  void onDrop(engine::Node* option) override;
  // One row of the option table: description, sound file name, picture file name.
  struct Option {
    const char* description;
    const char* sound;
    const char* picture;
  };
  // Where option i of a page goes, in fractions of the page's size.
  using Placement = engine::Vec2 (*)(int i);

  engine::Sprite* addPage(const char* name, const char* labelPicture, const Option (&rows)[3], Placement place,
                          float optionScale);
  void playHintStep();
  void openFirstPage();
  void openNextPage();

  int currentPage = 0;
  int placedCount = 0;
  // The background is the base layer's `background` slot; the end sequence replaces it.
  engine::Sprite* poster = nullptr;
  engine::Sprite* face = nullptr;
  engine::Sprite* paperPad = nullptr;
  std::vector<engine::Sprite*> faceParts;
  std::vector<engine::Sprite*> pages;
  std::vector<engine::Ref<Feature>> criminalFeatures;
};
