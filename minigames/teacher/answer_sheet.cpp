/*
 * Builds a sheet of up to four rows, each with a picture and a letter that is or is not the first
 * letter of its word, and checks how the player marks them. A sheet chooses which rows show a
 * wrong letter and creates them. Each row then keeps its tick and cross opposite to each other and
 * sends "AnswerMarked" after a tap. A row's verdict is worked out afresh from its word, its letter
 * and its two toggles, and the sheet's checks combine those verdicts. Showing the corrections also
 * locks the toggles, so it belongs after the marking.
 */
#include "minigames/teacher/answer_sheet.h"

#include <cctype>
#include <random>

#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "engine/scene/label.h"
#include "engine/ui/menu.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

const char* const kFolder = "images/teacher/";
const char* const kFont = "fonts/Comic Sans MS.ttf";

std::string picture(const std::string& name) { return std::string(kFolder) + name + ".png"; }

// Gives the first letter alone, not the whole word: "apple" becomes "A". An empty word makes at()
// throw, so words must have at least one character. The unsigned char cast is needed because
// toupper is undefined for negative values.
std::string upperFirst(const std::string& word) {
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(word.at(0)))));
}

// A tick or a cross: state 0 shows the empty mark, state 1 the filled one; the pressed look is
// always the other state, so a tap previews what it will do.
Ref<MenuItemToggle> makeToggle(const std::string& kind, MenuItem::Callback onTap) {
  const std::string off = picture(kind + "_unselected"), on = picture(kind + "_selected");
  std::vector<Ref<MenuItem>> states = {MenuItemImage::create(off, on), MenuItemImage::create(on, off)};
  return MenuItemToggle::create(std::move(onTap), states);
}

}  // namespace

Ref<QuestionAnswer> QuestionAnswer::initWithAnswer(const std::string& letter, const std::string& word) {
  Ref<QuestionAnswer> row = makeRef<QuestionAnswer>();
  row->initWithColor(Color4B{128, 128, 128, 0});
  // Placed by its centre, like every row of the sheet.
  row->setAnchorHonoured(true);
  row->initOptions(letter, word);
  return row;
}

void QuestionAnswer::initOptions(const std::string& letter_, const std::string& word_) {
  word = word_;
  letter = letter_;
  // Laid out on the sheet, which is drawn for the design size whatever the screen's width.
  const Size win = Engine::instance()->getDesignResolution();
  setContentSize(win);

  Ref<Sprite> pic = Sprite::create(picture(word));
  pic->setNormalizedPosition(Vec2(0.45f, 0.67f));
  addChild(pic);
  pictureOfWord = pic.get();

  Ref<Sprite> box = Sprite::create(picture("box"));
  box->setNormalizedPosition(Vec2(0.7f, 0.67f));
  addChild(box);
  Ref<Label> shown = Label::createWithTTF(letter, kFont, 100);
  shown->setTextColor(Color4B{80, 80, 80, 255});
  shown->setNormalizedPosition(Vec2(0.5f, 0.58f));
  box->addChild(shown);

  // The row keeps plain pointers to its toggles; the menus added as its children keep them alive.
  Ref<MenuItemToggle> tick = makeToggle("tick", [this](MenuItem*) { tickSelected(); });
  Ref<Menu> tickMenu = Menu::create({tick});
  tickMenu->setNormalizedPosition(Vec2(0.64f, 0.5f));
  addChild(tickMenu);
  tickToggle = tick.get();

  Ref<MenuItemToggle> cross = makeToggle("cross", [this](MenuItem*) { crossSelected(); });
  Ref<Menu> crossMenu = Menu::create({cross});
  crossMenu->setNormalizedPosition(Vec2(0.77f, 0.5f));
  addChild(crossMenu);
  crossToggle = cross.get();

  // A default place only: a sheet moves the row to its own cell afterwards.
  setPosition(win.width * 0.49f, win.height * 0.34f);
}

void QuestionAnswer::tickSelected() {
  SoundManager::getInstance()->stopAllEffect();
  SoundManager::getInstance()->playEffect("sfx/teacher/tick.mp3", false, 1.0f, true);
  // The cross takes the opposite of the tick's present state: tick 1 gives cross 0, tick 0 gives
  // cross 1. So after a tap exactly one of the two is filled, and tapping a filled mark switches
  // to the other instead of clearing the row.
  crossToggle->setSelectedIndex(tickToggle->getSelectedIndex() == 0 ? 1 : 0);
  // Sent once both toggles agree, so a listener can query the marks straight away.
  Engine::instance()->getEventDispatcher().dispatchCustomEvent("AnswerMarked");
}

void QuestionAnswer::crossSelected() {
  SoundManager::getInstance()->stopAllEffect();
  SoundManager::getInstance()->playEffect("sfx/teacher/cross.mp3", false, 1.0f, true);
  tickToggle->setSelectedIndex(crossToggle->getSelectedIndex() == 0 ? 1 : 0);
  Engine::instance()->getEventDispatcher().dispatchCustomEvent("AnswerMarked");
}

bool QuestionAnswer::isMarked() const {
  return tickToggle->getSelectedIndex() == 1 || crossToggle->getSelectedIndex() == 1;
}

bool QuestionAnswer::isAnswerCorrect() const {
  // Only the letter is lower-cased: the words are stored in lower case.
  return !word.empty() && !letter.empty() &&
         word[0] == static_cast<char>(std::tolower(static_cast<unsigned char>(letter[0])));
}

// A right letter needs the tick, a wrong one the cross. An unmarked row is never valid, since both
// toggles are then at 0.
bool QuestionAnswer::isValid() const {
  return isAnswerCorrect() ? tickToggle->getSelectedIndex() == 1 : crossToggle->getSelectedIndex() == 1;
}

void QuestionAnswer::makeInActive() {
  tickToggle->setEnabled(false);
  crossToggle->setEnabled(false);
}

// Draws the red letter as a child of the circle, so the two stay together, at z-order 100 to lie
// above the row's picture and box.
void QuestionAnswer::showCorrectAnswer() {
  Ref<Sprite> circle = Sprite::create(picture("correction_circle01"));
  circle->setNormalizedPosition(Vec2(0.57f, 0.77f));
  addChild(circle, 100);
  Ref<Label> right = Label::createWithTTF(upperFirst(word), kFont, 80);
  right->setTextColor(Color4B{255, 0, 0, 255});
  right->setAnchorPoint(Vec2(0.5f, 0.5f));
  right->setNormalizedPosition(Vec2(0.5f, 0.5f));
  circle->addChild(right, 100);
  Ref<Animation> drawing = JTUtility::AnimationWithFormat(std::string(kFolder) + "correction_circle0", 1, 5, 0.1f);
  circle->runAction(
      Spawn::create(SoundAction::create("sfx/teacher/sheet_marked.mp3", 0.5f), Animate::create(drawing.get())));
}

Ref<AnswerSheet> AnswerSheet::initWithObjects(const std::vector<std::string>& words) {
  Ref<AnswerSheet> sheet = makeRef<AnswerSheet>();
  sheet->setTexture(picture("teacher_minigame_sheet"));
  // Without the sheet's picture there is no size to lay out on, so the caller gets null and must
  // check for it.
  if (!sheet->getTexture()) return nullptr;

  const Size win = Engine::instance()->getDesignResolution();
  const Size size = sheet->getContentSize();
  Ref<Node> holder = Node::create();
  holder->setContentSize(win);
  holder->setAnchorPoint(Vec2(0, 0));
  // Centres the design-sized holder across the sheet: a sheet 200 wider than the design puts it at
  // x = 100, a narrower one at a negative x.
  holder->setPosition((size.width - win.width) * 0.5f, 0);
  sheet->addChild(holder);

  std::vector<std::string> rightLetters;
  rightLetters.reserve(words.size());
  for (const std::string& w : words) rightLetters.push_back(upperFirst(w));

  // Wrong letters come from those that begin none of the words, so a wrong letter never fits
  // another row either. Each row has its own index into the pool, so no two wrong letters are the
  // same.
  std::vector<std::string> pool;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string l(1, c);
    bool taken = false;
    for (const std::string& r : rightLetters) taken = taken || r == l;
    if (!taken) pool.push_back(l);
  }
  JTUtility::shuffleWithRand(pool);

  const int wrongCount = std::uniform_int_distribution<int>(1, 2)(Engine::instance()->getRandom());
  std::vector<int> plan;  // 1: the row shows its right letter
  plan.reserve(4);
  // With wrongCount 2 the plan is 0, 0, 1, 1 before shuffling. It has four entries however many
  // words there are; fewer words use just the first ones.
  for (int i = 0; i < 4; ++i) plan.push_back(i >= wrongCount ? 1 : 0);
  JTUtility::shuffleWithRand(plan);

  for (size_t i = 0; i < words.size() && i < 4; ++i) {
    const std::string& letter = plan[i] != 0 ? rightLetters[i] : pool[i];
    Ref<QuestionAnswer> row = QuestionAnswer::initWithAnswer(letter, words[i]);
    if (!row) continue;
    row->setAnchorPoint(Vec2(0.5f, 0.5f));
    const size_t column = i % 2, line = i / 2;
    // Two columns by two lines: rows 0 to 3 are centred at (0.15, 0.58), (0.65, 0.58), (0.15,
    // 0.20) and (0.65, 0.20) of the design size. Each row is itself as large as the design, so row
    // 0's picture, at 0.45 across, lands at 0.15 + 0.45 - 0.5 = 0.10.
    const float x = (15.0f + 50.0f * static_cast<float>(column)) / 100.0f;
    const float y = (58.0f - 38.0f * static_cast<float>(line)) / 100.0f;
    row->setPosition(x * win.width, y * win.height);
    holder->addChild(row);
    // Plain pointers, valid as long as the rows stay in the holder.
    sheet->rows.push_back(row.get());
  }
  return sheet;
}

bool AnswerSheet::isMarked() const {
  for (const QuestionAnswer* r : rows)
    if (!r->isMarked()) return false;
  return true;
}

// True when every row has the mark its letter calls for, which also means every row is marked. A
// sheet without rows counts as complete.
bool AnswerSheet::isCorrectionComplete() const {
  bool all = true;
  for (const QuestionAnswer* r : rows) all = r->isValid() && all;
  return all;
}

void AnswerSheet::highlightInValid() {
  for (QuestionAnswer* r : rows) {
    if (r->isValid()) continue;
    // The last step returns to scale 1, so the row ends at its normal size. Unmarked rows pulse
    // too.
    r->runAction(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.1f),
                                  ScaleTo::create(0.1f, 1.0f)));
  }
}

// Goes by the letters shown, not by the player's marks. Corrections start 0.6 seconds apart: two
// wrong letters appear at 0 and 0.6, and 1.2 is returned, the time a caller can wait before moving
// on. With no wrong letter it returns 0.
float AnswerSheet::showCorrectAnswers() {
  float t = 0;
  for (QuestionAnswer* r : rows) {
    if (!r->isAnswerCorrect()) {
      r->runAction(Sequence::create(DelayTime::create(t), CallFunc::create([r] { r->showCorrectAnswer(); })));
      t += 0.6f;
    }
    // Locks every row at once, without waiting for the delayed corrections.
    r->makeInActive();
  }
  return t;
}
