#include "minigames/teacher/teacher_mini_game.h"

#include "engine/action/action.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/narrator.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

const char* const kCheckKey = "goToNextSheet";
const char* const kNamedKey = "bounceNamed";
const std::vector<std::string> kWords = {"apple", "butterfly", "cake",   "dog", "grapes", "hat",
                                         "kite",  "monkey",    "pencil", "sun", "tree",   "umbrella"};

std::vector<std::string> withNames(std::vector<std::string> sounds) {
  for (const std::string& word : kWords) sounds.push_back("name_" + word + ".mp3");
  return sounds;
}
// The slide-in and the invitation run as one action on the sheet, under this tag.
constexpr int kIntroTag = 12;

}  // namespace

Ref<Scene> TeacherMiniGame::createScene() { return makeGameScene<TeacherMiniGame>(); }

Ref<TeacherMiniGame> TeacherMiniGame::create() { return makeGameLayer<TeacherMiniGame>(); }

TeacherMiniGame::TeacherMiniGame()
    : MiniGame({.helperName = "teacher",
                .background = "teacher_minigame_bg.png",
                .sounds = withNames({"game_intro.mp3", "game_completed.mp3", "error_1.mp3", "error_2.mp3",
                                     "encouragement_1.mp3", "encouragement_2.mp3", "encouragement_3.mp3",
                                     "new_sheet.mp3", "sheet_marked.mp3", "sheet_incomplete.mp3", "tick.mp3",
                                     "cross.mp3", "all_done.mp3", "rule_tick.mp3", "rule_cross.mp3"}),
                .invitation = "Would you like to help me mark these worksheets?",
                .errorPrompts = {"error_1.mp3", "error_2.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3", "encouragement_3.mp3"}}) {}

void TeacherMiniGame::startGame() {
  Ref<CustomListener> marks = CustomListener::create("AnswerMarked", [this] { answerMarked(); });
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(marks, this);

  // A touch on a picture says its name; the marks are the toggles' own.
  Ref<TouchListener> pictures = TouchListener::create();
  pictures->onTouchBegan = [this](Touch* touch) {
    sayNameAt(touch->getLocation());
    return false;
  };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(pictures, this);

  remainingWords = kWords;
  JTUtility::shuffleWithRand(remainingWords);
  // The prompts take their turn on the generator here, before the rest of the field.
  shufflePrompts();

  // The rule is the task from the start: a mark before it is said does not lose it.
  setCurrentInstruction({sound("rule_tick.mp3"), sound("rule_cross.mp3")});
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
  // The sheet is drawn for the design width: a narrower screen shows it smaller, whole.
  sheet->setScale(on_screen::fit(sheet->getContentSize().width, visibleSize.width - 2 * on_screen::kMargin));
  addChild(sheet);
  sheetLeaving = false;
  // The picture whose name is being said bounces, so the child knows which picture it names.
  sheet->schedule([this](float) { bounceNamed(); }, 0.0f, kNamedKey);
  if (!withIntro) {
    sayNames();
    return;
  }

  const Size size = sheet->getContentSize();
  sheet->setPosition(size.width, -size.height * 0.5f);
  sheet->setRotation(45);
  Ref<Sequence> intro = Sequence::create(Spawn::create(SoundAction::create(sound("new_sheet.mp3"), 0.5f),
                                                       MoveTo::create(0.3f, place), RotateTo::create(0.3f, 0)),
                                         DelayTime::create(0.1f),
                                         // The pictures' names, then the rule, straight after
                                         // the invitation; the thumbnail and the reminders say
                                         // the rule again.
                                         CallFunc::create([this] {
                                           narrate(sound("game_intro.mp3"));
                                           sayNames();
                                           sayCurrentInstruction(true);
                                         }));
  intro->setTag(kIntroTag);
  sheet->runAction(intro);
}

void TeacherMiniGame::cutIntroduction() {
  if (!currentSheet || !currentSheet->getActionByTag(kIntroTag)) return;
  // The mark itself has silenced the invitation (and the rule); a mark made while the sheet
  // still slides puts it straight in its place.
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
    wrongMove();
    sheet->highlightInValid();
    playEffect(sound("sheet_incomplete.mp3"), false, 1.0f);
    playErrorPrompt();
    return;
  }
  rightMove();
  sheetLeaving = true;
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

std::string TeacherMiniGame::nameOf(const QuestionAnswer* row) const {
  return sound("name_" + row->getWord() + ".mp3");
}

void TeacherMiniGame::sayNames() {
  if (!currentSheet) return;
  // Names, said as answers are: in turn after what speaks, and a touch on a picture takes over.
  for (QuestionAnswer* row : currentSheet->getRows())
    Narrator::getInstance()->sayNext(nameOf(row), Narrator::Kind::Answer);
}

void TeacherMiniGame::sayNameAt(Vec2 world) {
  if (endSequence || !currentSheet || sheetLeaving) return;
  for (QuestionAnswer* row : currentSheet->getRows()) {
    Sprite* pic = row->getPicture();
    if (pic && pic->getWorldBoundingBox().containsPoint(world)) {
      narrate(nameOf(row), Narrator::Kind::Answer);
      return;
    }
  }
}

void TeacherMiniGame::bounceNamed() {
  Narrator* n = Narrator::getInstance();
  const std::string file = n->isSpeaking() && n->speakingKind() == Narrator::Kind::Answer ? n->speakingFile() : "";
  if (file == named || !currentSheet) return;
  named = file;
  for (QuestionAnswer* row : currentSheet->getRows()) {
    Sprite* pic = row->getPicture();
    if (!pic || nameOf(row) != file) continue;
    pic->stopAllActions();
    pic->setScale(1.0f);
    pic->runAction(Sequence::create(Ease::create(ScaleTo::create(0.15f, 1.15f), Curve::SineOut),
                                    Ease::create(ScaleTo::create(0.25f, 1.0f), Curve::SineInOut)));
  }
}

bool TeacherMiniGame::waitsForChild() {
  return currentSheet && !sheetLeaving && !currentSheet->getActionByTag(kIntroTag) && !isScheduled(kCheckKey);
}

QuestionAnswer* TeacherMiniGame::rowToShow() const {
  if (!currentSheet) return nullptr;
  for (QuestionAnswer* row : currentSheet->getRows())
    if (!row->isValid()) return row;
  return nullptr;
}

MiniGame::ShownMove TeacherMiniGame::moveToShow() {
  QuestionAnswer* row = rowToShow();
  if (!row) return noMove();
  Node* right = row->isAnswerCorrect() ? static_cast<Node*>(row->getTickToggle()) : row->getCrossToggle();
  return right ? press(worldPositionOf(right)) : noMove();
}

std::vector<std::string> TeacherMiniGame::namesOfShownMove() {
  // The rule asks about this picture's first letter: its name comes first.
  QuestionAnswer* row = rowToShow();
  return row ? std::vector<std::string>{nameOf(row)} : std::vector<std::string>{};
}

void TeacherMiniGame::playEndSequence() {
  Ref<Sprite> endBg = Sprite::create(picture("teacher_minigame_end_bg.jpg"));
  endBg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(endBg);
  const float h = endBg->getContentSize().height;
  finish({.text = "All done! Thanks for helping.",
          .delay = 2.0f,
          .sound = "all_done.mp3",
          .stars = {{endBg.get(), Vec2(0.39f, 0.35f), Vec2(h / 5, h / 5)}}});
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> teacher() { return TeacherMiniGame::createScene(); }
}  // namespace game_scenes
