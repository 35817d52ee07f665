#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/button.h"
#include "sound/narrator.h"

// The base of every mini-game and of the info page: the back button and back key, the speech
// bubble, the spoken prompt rotation, the per-helper hint flag, and the end of a game (back to
// the screen that opened it in learn mode, on to the next game in play mode).
class JTLayer : public engine::Layer {
 public:
  // What builds the next game's scene in play mode. The application sets it at launch (the
  // rotation lives above this layer); without it a finished game in play mode just pops. A
  // transition it returns is run as it is; a plain scene is faded to through white in 1 s.
  using NextGameProvider = std::function<engine::Ref<engine::Scene>()>;
  static void setNextGameProvider(NextGameProvider provider);

  ~JTLayer() override;

  // The creation step every subclass calls first; false stops the subclass's creation.
  virtual bool init();
  // Builds and starts the play field; called once the scene has finished entering.
  virtual void setGameUI() = 0;

  // Flips a game's stored variation flag (default false), stores and flushes it, and returns the
  // new value: two variations alternate across plays and restarts.
  static bool nextVariation(const std::string& key);
  // Keeps a dragged node inside a box given in screen points.
  void limitInsideBox(engine::Node* node, engine::Vec2 min, engine::Vec2 max);
  // Moves a node to another parent without moving it on screen.
  void replaceParentOfChild(engine::Node* child, engine::Node* newParent, int zOrder, bool cleanup);

  bool hasHintBeenPlayed();
  void setHasHintBeenPlayed(bool played);

  std::string getEncouragementPrompt();
  // Praise and corrections are said by the narrator: they answer a move, so what the same move
  // asks to say next waits for them, and praise drops a correction not yet said.
  void playEncouragementPrompt();
  // A correction `after` seconds from now is held by the narrator: a right move before then
  // drops it, as it drops one still speaking.
  void playErrorPrompt(float after = 0.0f);
  void playEffect(const std::string& file, bool loop, float volume);

  // The narrator's voice for this screen's lines (Narrator has the rules).
  Narrator::LineId narrate(const std::string& file, Narrator::Kind kind = Narrator::Kind::Instruction);
  // Says an instruction, then calls `then` once it is over and at least `slot` seconds have
  // passed: the step after an instruction waits for the whole line. Stopping this layer's
  // actions cancels the call, as it would a delay.
  void narrateThen(const std::string& file, float slot, std::function<void()> then);
  // What the thumbnail in the speech bubble says again when tapped: the invitation at first
  // ("sfx/<helper>/game_intro.mp3"), then the rule of the phase the game is in. Several files
  // are said one after the other.
  // Its files count as not heard until they are said whole.
  void setCurrentInstruction(std::vector<std::string> files);
  const std::vector<std::string>& getCurrentInstruction() const { return currentInstruction; }
  // Says the current instruction again and bounces the thumbnail. Never a move of the game, and
  // nothing at all once the end sequence has begun.
  void repeatInstruction();
  // Says the current instruction: now, or (`next`) after what is said or queued.
  Narrator::LineId sayCurrentInstruction(bool next = false);
  // Whether every file of the current instruction has been heard whole since it became current.
  bool currentInstructionHeard() const;
  engine::Sprite* getThumbnail() const { return thumbnail; }

  // The speech bubble in the top-right corner (true) or the bottom-left one (false).
  void addInstructionsPromptOnTop(bool onTop);
  virtual void playEndSequence();
  void gameOver();
  // Says the closing line, then calls gameOver() once the line is over (never sooner than
  // `atLeast` seconds). A closing line held to a half-second step of a sequence would be cut to
  // its first word, since the end of the game stops every sound.
  void sayClosingLineThenGameOver(const std::string& file, float atLeast = 0.5f);

  const std::string& getHelperName() const { return helperName; }
  engine::Label* getInstructionsLabel() const { return instructionsLabel; }
  engine::Button* getBackButton() const { return backButton; }

 protected:
  JTLayer() = default;

  std::string helperName;
  engine::Node* uiNode = nullptr;
  engine::Sprite* background = nullptr;
  engine::Button* backButton = nullptr;
  engine::Size visibleSize;
  std::vector<std::string> errorPrompts;
  int errorPromptIndex = 0;
  std::vector<std::string> encouragementPrompts;
  int encouragementPromptIndex = 0;
  engine::Label* instructionsLabel = nullptr;
  engine::Sprite* thumbnail = nullptr;
  std::vector<std::string> currentInstruction;
  // The back button's click: it belongs to leaving the screen, so it outlives the screen.
  int backClickId = -1;
  // Set by playEndSequence: the game is over, nothing is asked of the child any more.
  bool endSequence = false;

 private:
  static bool playMode();
  // Plays the entry at `index`, then moves `index` on, back to 0 at the end of the list.
  void playInRotation(const std::vector<std::string>& prompts, int& index, Narrator::Kind kind, float after = 0.0f);
  // A tap on the thumbnail: claimed and swallowed, so the game never sees it.
  void listenToThumbnail();
};

// Builds a scene holding one new layer of type T, run through its creation step. Creation that
// fails gives no scene.
template <class T>
engine::Ref<engine::Scene> makeGameScene() {
  engine::Ref<T> layer = engine::makeRef<T>();
  if (!layer->init()) return nullptr;
  engine::Ref<engine::Scene> scene = engine::Scene::create();
  scene->addChild(layer.get());
  return scene;
}
