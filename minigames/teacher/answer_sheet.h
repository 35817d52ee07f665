#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu_item.h"

// One row of the teacher's worksheet: a picture of a word, a box with one capital letter, and a
// tick and a cross toggle. The row itself is an invisible full-window colour layer, so that its
// contents are placed by fractions of the window.
class QuestionAnswer : public engine::ColorLayer {
 public:
  // A new row, or none if its layer could not be set up.
  static engine::Ref<QuestionAnswer> initWithAnswer(const std::string& letter, const std::string& word);
  void initOptions(const std::string& letter, const std::string& word);

  // Every mark silences what is playing (a prompt included), clicks, and tells the game.
  void tickSelected();
  void crossSelected();

  bool isMarked() const;
  // The box shows the first letter of the word.
  bool isAnswerCorrect() const;
  // The mark agrees with the box: a tick on a right row, a cross on a wrong one.
  bool isValid() const;
  void makeInActive();
  // Draws a red circle with the word's real first letter over the box.
  void showCorrectAnswer();

  const std::string& getWord() const { return word; }
  engine::Sprite* getPicture() const { return pictureOfWord; }
  const std::string& getLetter() const { return letter; }
  engine::MenuItemToggle* getTickToggle() const { return tickToggle; }
  engine::MenuItemToggle* getCrossToggle() const { return crossToggle; }

 private:
  std::string word;
  std::string letter;
  engine::Sprite* pictureOfWord = nullptr;
  engine::MenuItemToggle* tickToggle = nullptr;
  engine::MenuItemToggle* crossToggle = nullptr;
};

// The worksheet: four rows in a two-by-two grid on a sheet of paper, one or two of them showing
// a letter that is not the word's first letter.
class AnswerSheet : public engine::Sprite {
 public:
  // A sheet for four lower-case words, or none if the sheet picture is missing.
  static engine::Ref<AnswerSheet> initWithObjects(const std::vector<std::string>& words);

  bool isMarked() const;
  bool isCorrectionComplete() const;
  void highlightInValid();
  // Starts the circles on the wrong rows, 0.6 s apart, freezes every row, and returns when the
  // last circle starts plus 0.6 s.
  float showCorrectAnswers();

  const std::vector<QuestionAnswer*>& getRows() const { return rows; }

 private:
  std::vector<QuestionAnswer*> rows;
};
