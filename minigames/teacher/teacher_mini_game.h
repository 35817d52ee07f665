#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "framework/mini_game.h"
#include "minigames/teacher/answer_sheet.h"

// The teacher's game: two worksheets in turn on the desk. The child ticks the rows whose letter
// begins the pictured word and crosses the others; once every row carries a mark the sheet is
// checked half a second later. A wrong marking wobbles the wrong rows; a right one circles the
// right letters, praises, and throws the sheet off to the upper left.
class TeacherMiniGame : public MiniGame {
 public:
  static engine::Ref<engine::Scene> createScene();
  static engine::Ref<TeacherMiniGame> create();

  TeacherMiniGame();
  void showNextSheetWithIntro(bool withIntro);
  void answerMarked();
  void goToNextSheet(float dt);
  void playEndSequence() override;

  AnswerSheet* getCurrentSheet() const { return currentSheet; }

 private:
  // The worksheet takes the touches: the base's drag has nothing to pick up here.
  void startGame() override;
  ShownMove moveToShow() override;
  std::vector<std::string> namesOfShownMove() override;
  // The first row not yet marked right: the one the hand shows.
  QuestionAnswer* rowToShow() const;
  bool waitsForChild() override;
  void cutIntroduction();
  // The pictures' names: the file that says a row's word, all four said in turn, the one under a
  // touch said, and the picture whose name speaks bounced.
  std::string nameOf(const QuestionAnswer* row) const;
  void sayNames();
  void sayNameAt(engine::Vec2 world);
  void bounceNamed();

  AnswerSheet* currentSheet = nullptr;
  // The sheet is marked right and on its way out.
  bool sheetLeaving = false;
  std::vector<std::string> remainingWords;
  // The name last bounced for.
  std::string named;
};
