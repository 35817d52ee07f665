#pragma once

#include <set>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/geometry.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "framework/mini_game.h"

// One row of a pipe table: where a piece or its outline goes and how it is turned.
struct PipePosition {
  char type;       // 'c', 'l', 's' or 't': names the pictures and is the piece's identity
  float x;         // percent of the parent's width
  float y;         // percent of the parent's height
  float rotation;  // degrees, clockwise
  bool flippedX;
  bool flippedY;
};

// The plumber's game. A bathroom wall shows pipework with four gaps, each marked by the outline
// of the missing piece; four new pieces lie at the right edge. The child drags each piece onto
// the outline of the same kind: close enough, it snaps in; elsewhere it springs back. When all
// four are in, water runs from the tap. Two layouts alternate from one game to the next.
//
// Identity is the node name: an outline and a piece are named by their type letter, and a drop
// fits only where the names agree.
class PlumberMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  // A new game layer, or none if its creation failed.
  static engine::Ref<PlumberMiniGame> create();

  PlumberMiniGame();

  bool init() override;

  void addOldPipeAtPosition(PipePosition row);
  void addNewPipeAtPosition(PipePosition row);
  void playIntroSound();
  void playEndSequence() override;

  // The two layouts' tables, in row order (layout B is the variation flag's true).
  static const std::vector<PipePosition>& oldPipes(bool layoutB);
  static const std::vector<PipePosition>& newPipes(bool layoutB);

  // Read-only views for tests and tools.
  int getPipesLeft() const { return pipesLeft; }
  engine::Sprite* getPipework() const { return pipework; }
  engine::Sprite* getTap() const { return tap; }
  const std::vector<engine::Sprite*>& getOutlines() const { return outlines; }
  const std::vector<engine::Sprite*>& getNewPieces() const { return newPieces; }

 private:
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<engine::Node*> dragCandidates() override { return {newPieces.begin(), newPieces.end()}; }
  void onPickUp(engine::Node* piece) override;
  void onDrop(engine::Node* piece) override;
  // A drop that fitted nowhere: the piece springs home with touch closed until it is there.
  engine::Ref<engine::FiniteTimeAction> homeward(engine::Node* piece, engine::Vec2 home) override;
  void fit(engine::Sprite* outline);

  int pipesLeft = 4;
  // Invalid until the introduction starts, so a pick before it stops nothing.
  // The background is the base layer's `background` slot.
  engine::Sprite* pipework = nullptr;
  engine::Sprite* tap = nullptr;
  std::vector<engine::Sprite*> outlines;
  std::vector<engine::Sprite*> newPieces;
  // The outlines a piece was fitted on.
  std::set<engine::Sprite*> fitted;
};
