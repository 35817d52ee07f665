#include "minigames/teacher/teacher_mini_game.h"

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/particle_emitter.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// Preloaded at set-up and unloaded when the game is left.
const char* const kSounds[] = {
    "sfx/teacher/game_intro.mp3",      "sfx/teacher/game_completed.mp3",  "sfx/teacher/error_1.mp3",
    "sfx/teacher/error_2.mp3",         "sfx/teacher/encouragement_1.mp3", "sfx/teacher/encouragement_2.mp3",
    "sfx/teacher/encouragement_3.mp3", "sfx/teacher/new_sheet.mp3",       "sfx/teacher/sheet_marked.mp3",
    "sfx/teacher/sheet_incomplete.mp3", "sfx/teacher/tick.mp3",           "sfx/teacher/cross.mp3",
    "sfx/teacher/all_done.mp3",
};

const char* const kCheckKey = "goToNextSheet";
// The slide-in and the invitation run as one action on the sheet, under this tag.
constexpr int kIntroTag = 12;
// A sound action is cut when its sequence ends, so the sequence waits out the invitation
// (2.6 s spoken) after its half-second step; the first mark cuts it sooner.
constexpr float kIntroHold = 2.2f;

}  // namespace

Ref<Scene> TeacherMiniGame::createScene() {
  Ref<TeacherMiniGame> layer = create();
  if (!layer) return nullptr;
  Ref<Scene> scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

Ref<TeacherMiniGame> TeacherMiniGame::create() {
  Ref<TeacherMiniGame> layer = makeRef<TeacherMiniGame>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool TeacherMiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = "teacher";

  Ref<Sprite> bg = Sprite::create("images/teacher/teacher_minigame_bg.png");
  bg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(bg);
  background = bg;

  setOnExitCallback([] {
    for (const char* file : kSounds) SoundManager::getInstance()->unloadEffect(file);
  });
  return true;
}

void TeacherMiniGame::setGameUI() {
  SoundManager* sound = SoundManager::getInstance();
  for (const char* file : kSounds) sound->preloadEffect(file);

  addInstructionsPromptOnTop(false);
  instructionsLabel->setString("Would you like to help me mark these worksheets?");

  Ref<CustomListener> marks = CustomListener::create("AnswerMarked", [this] { answerMarked(); });
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(marks, this);

  remainingWords = {"apple", "butterfly", "cake",   "dog", "grapes", "hat",
                    "kite",  "monkey",    "pencil", "sun", "tree",   "umbrella"};
  JTUtility::shuffleWithRand(remainingWords);

  errorPrompts = {"sfx/teacher/error_1.mp3", "sfx/teacher/error_2.mp3"};
  JTUtility::shuffleWithRand(errorPrompts);
  encouragementPrompts = {"sfx/teacher/encouragement_1.mp3", "sfx/teacher/encouragement_2.mp3",
                          "sfx/teacher/encouragement_3.mp3"};
  JTUtility::shuffleWithRand(encouragementPrompts);

  showNextSheetWithIntro(true);
}

void TeacherMiniGame::showNextSheetWithIntro(bool withIntro) {
  std::vector<std::string> words(remainingWords.begin(), remainingWords.begin() + 4);
  Ref<AnswerSheet> sheet = AnswerSheet::initWithObjects(words);
  currentSheet = sheet.get();
  if (!sheet) return;
  sheet->setAnchorPoint(Vec2(0.5f, 0.5f));
  const Vec2 place(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
  sheet->setPosition(place);
  addChild(sheet);
  if (!withIntro) return;

  const Size size = sheet->getContentSize();
  sheet->setPosition(size.width, -size.height * 0.5f);
  sheet->setRotation(45);
  Ref<Sequence> intro = Sequence::create(
      Spawn::create(SoundAction::create("sfx/teacher/new_sheet.mp3", 0.5f), MoveTo::create(0.3f, place),
                    RotateTo::create(0.3f, 0)),
      DelayTime::create(0.1f), SoundAction::create("sfx/teacher/game_intro.mp3", 0.5f),
      DelayTime::create(kIntroHold));
  intro->setTag(kIntroTag);
  sheet->runAction(intro);
}

void TeacherMiniGame::cutIntroduction() {
  if (!currentSheet || !currentSheet->getActionByTag(kIntroTag)) return;
  // Stopping the sequence releases its sound actions, which silences the invitation; a mark
  // made while the sheet still slides puts it straight in its place.
  currentSheet->stopActionByTag(kIntroTag);
  currentSheet->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
  currentSheet->setRotation(0);
}

void TeacherMiniGame::answerMarked() {
  cutIntroduction();
  if (!currentSheet || !currentSheet->isMarked()) return;
  // A pending check stays where it is: it judges the marks as they stand when it runs.
  if (isScheduled(kCheckKey)) return;
  scheduleOnce([this](float dt) { goToNextSheet(dt); }, 0.5f, kCheckKey);
}

void TeacherMiniGame::goToNextSheet(float) {
  unscheduleAllCallbacks();
  AnswerSheet* sheet = currentSheet;
  if (!sheet) return;
  if (!sheet->isCorrectionComplete()) {
    sheet->highlightInValid();
    playEffect("sfx/teacher/sheet_incomplete.mp3", false, 1.0f);
    playErrorPrompt();
    return;
  }
  const float t = sheet->showCorrectAnswers();
  const Size size = sheet->getContentSize();
  sheet->runAction(Sequence::create(
      DelayTime::create(t + 0.5f), CallFunc::create([this] { playEncouragementPrompt(); }), DelayTime::create(1.0f),
      Spawn::create(MoveBy::create(0.5f, Vec2(-size.width, size.height * 0.5f)), RotateBy::create(0.5f, -45)),
      CallFunc::create([this] {
        // The sheet goes last: this call runs inside its own action.
        Ref<AnswerSheet> done(currentSheet);
        currentSheet = nullptr;
        done->removeFromParentAndCleanup(true);
        remainingWords.erase(remainingWords.begin(), remainingWords.begin() + 4);
        if (remainingWords.size() < 8) {
          playEndSequence();
        } else {
          showNextSheetWithIntro(false);
        }
      })));
}

void TeacherMiniGame::playEndSequence() {
  JTLayer::playEndSequence();
  playEffect("sfx/teacher/all_done.mp3", false, 1.0f);
  instructionsLabel->setString("All done! Thanks for helping.");

  Ref<Sprite> endBg = Sprite::create("images/teacher/teacher_minigame_end_bg.jpg");
  endBg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(endBg);
  const float h = endBg->getContentSize().height;
  Ref<ParticleEmitter> stars = JTUtility::animatedStarsWithPositionVariance(Vec2(h / 5, h / 5));
  stars->setNormalizedPosition(Vec2(0.39f, 0.35f));
  endBg->addChild(stars);

  runAction(Sequence::create(DelayTime::create(2.0f),
                             // The closing line is waited for rather than given a half-second
                             // step: gameOver stops every sound, so the child would hear only
                             // its first word.
                             CallFunc::create([this] { sayClosingLineThenGameOver("sfx/teacher/game_completed.mp3"); })));
}
