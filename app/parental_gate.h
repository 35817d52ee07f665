#pragma once

#include <functional>
#include <vector>

#include "app/overlay.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"

// Stands between the child and anything that leaves the game or changes how it runs (mail, web
// pages, the settings). It asks for three digits written as words ("seven, two, five") on a
// keypad: an adult reads and taps them in a few seconds; a child who cannot read yet, tapping
// at random, almost never hits the one order out of a thousand, and three wrong answers close
// the gate. A wrong digit shakes the panel and asks three new digits. Cancelling (its close
// button, the back key) leaves the screen as it was.
class ParentalGate : public Overlay {
 public:
  static constexpr int kDigits = 3;
  static constexpr int kAttempts = 3;

  // Opens the gate on the running scene; `onPass` runs once the right answer is in, after the
  // gate has gone. Where an adult is known to be present (AdultPresent) `onPass` runs at once
  // and no gate opens (returns none).
  static ParentalGate* ask(std::function<void()> onPass);

  // While one of these lives, asks pass at once: for a call made from a panel that was itself
  // opened through the gate.
  class AdultPresent {
   public:
    AdultPresent();
    ~AdultPresent();
    AdultPresent(const AdultPresent&) = delete;
    AdultPresent& operator=(const AdultPresent&) = delete;
  };

  bool init(std::function<void()> onPass);
  void pressDigit(int digit);

  // Three different digits, in the order to tap them.
  const std::vector<int>& question() const { return question_; }
  int wrongAnswers() const { return wrong_; }
  engine::Button* keyFor(int digit) const { return keys_[digit]; }
  engine::Button* closeButton() const { return close_; }
  engine::Label* prompt() const { return prompt_; }

 private:
  void newQuestion();
  void showEntered();

  std::function<void()> onPass_;
  std::vector<int> question_;
  std::vector<int> entered_;
  int wrong_ = 0;
  engine::Sprite* panel_ = nullptr;
  engine::Label* prompt_ = nullptr;
  engine::Button* close_ = nullptr;
  engine::Button* keys_[10] = {};
  std::vector<engine::Sprite*> slots_;
};
