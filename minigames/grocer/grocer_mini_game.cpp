#include "minigames/grocer/grocer_mini_game.h"

#include <algorithm>

#include <random>
#include <utility>

#include "engine/action/actions.h"
#include "engine/core/engine.h"
#include "engine/ui/menu_item.h"
#include "framework/jt_utility.h"
#include "framework/on_screen.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// The keys are laid out three to a row, and each number needs its own keypad, pressed-keypad and
// display picture.
constexpr int kKeyCount = 9;
// Seconds between the pulses of two counted items, left to right.
constexpr float kPulseStep = 0.7f;
constexpr float kBeltSeconds = 1.5f;

// Lasts across every grocer game of one run, and starts again with the next run.
int letsCountIndex = 0;

// "prefix<value>suffix", for the numbered and named files.
std::string named(const std::string& prefix, const std::string& value, const char* suffix) {
  return prefix + value + suffix;
}
std::string named(const std::string& prefix, int value, const char* suffix) {
  return prefix + std::to_string(value) + suffix;
}

// A plain sound as a step of a sequence. Spoken lines that must queue or be waited for go through
// SayAction or the Narrator instead.
Ref<FiniteTimeAction> say(const std::string& file) { return SoundAction::create(file, 0.5f); }

// Up by the factor and back down, 0.2 seconds in all. The scale returns to its old value only if
// both halves run; stopping in between leaves the node enlarged.
Ref<Sequence> pulse(float factor) {
  Ref<ScaleBy> grow = ScaleBy::create(0.1f, factor);
  return Sequence::create(grow, grow->reverse());
}

}  // namespace

Ref<Scene> GrocerMiniGame::createScene() { return makeGameScene<GrocerMiniGame>(); }

Ref<GrocerMiniGame> GrocerMiniGame::create() { return makeGameLayer<GrocerMiniGame>(); }

GrocerMiniGame::GrocerMiniGame()
    : MiniGame({.helperName = "grocer",
                .background = "grocer_minigame_bg.jpg",
                .sounds = {"game_intro.mp3",      "game_completed.mp3",  "error_1.mp3",
                           "error_2.mp3",         "error_3.mp3",         "encouragement_1.mp3",
                           "encouragement_2.mp3", "encouragement_3.mp3", "milk.mp3",
                           "yoghurt.mp3",         "cheese.mp3",          "grapes.mp3",
                           "apple.mp3",           "banana.mp3",          "key_press.mp3",
                           "correct_key.mp3",     "incorrect_key.mp3",   "new_batch.mp3",
                           "next_item.mp3",       "moving_belt.mp3",     "all_done.mp3",
                           "count_1.mp3",         "lets_count_1.mp3",    "count_2.mp3",
                           "lets_count_2.mp3",    "count_3.mp3",         "lets_count_3.mp3",
                           "count_4.mp3",         "count_5.mp3",         "press.mp3"},
                .promptOnTop = true,
                .invitation = "Would you like to help me count the items bought by this customer?",
                .errorPrompts = {"error_1.mp3", "error_2.mp3", "error_3.mp3"},
                .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3"},
                .variationKey = "GrocerPreviousVaration"}) {}

int GrocerMiniGame::getLetsCountIndex() { return letsCountIndex; }
void GrocerMiniGame::resetLetsCountIndexForTests() { letsCountIndex = 0; }

// The keypad is the game's input: the base's drag has nothing to pick up here.
void GrocerMiniGame::startGame() {
  buildScreen();

  if (variation) {
    addDairyItems();
  } else {
    addFruits();
  }

  showNextItemOnDisplay();
  enableKeyPad();
  taskAsked = false;

  runAction(Sequence::create(SayAction::create(sound("game_intro.mp3"), 7.0f), DelayTime::create(0.4f),
                             CallFunc::create([this] { highightItemOnDisplay(); })));
}

void GrocerMiniGame::buildScreen() {
  Ref<Sprite> keypad = Sprite::create(picture("keypad.png"));
  keypad->setNormalizedPosition({0.21f, 0.47f});
  addChild(keypad);
  // Whole on a 4:3 screen, its left keys too.
  on_screen::keep(keypad.get());

  Ref<Sprite> number = Sprite::create(picture("display_1.png"));
  number->setNormalizedPosition({0.75f, 0.8f});
  number->setVisible(false);
  keypad->addChild(number);
  numberDisplay = number.get();

  Ref<Sprite> item = Sprite::create(picture("milk.png"));
  item->setNormalizedPosition({0.44f, 0.795f});
  item->setVisible(false);
  keypad->addChild(item);
  itemDisplay = item.get();

  Ref<Menu> menu = Menu::create();
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  menu->setContentSize(keypad->getContentSize());
  for (int k = 1; k <= kKeyCount; ++k) {
    Ref<MenuItemImage> key =
        MenuItemImage::create(picture(named("keypad_", k, ".png")), picture(named("keypad_pressed_", k, ".png")),
                              [this](MenuItem* pressed) { keyPressed(pressed); });
    const int column = (k - 1) % 3;
    const int row = (k - 1) / 3;
    key->setNormalizedPosition({0.25f + 0.25f * static_cast<float>(column), 0.565f - 0.16f * static_cast<float>(row)});
    key->setTag(k);
    key->setEnabled(false);
    menu->addChild(key);
  }
  keypad->addChild(menu);
  keypadMenu = menu.get();

  Ref<Sprite> person = Sprite::create(picture("customer_normal.png"));
  person->setNormalizedPosition({0.76f, 0.62f});
  addChild(person);
  customer = person.get();

  Ref<Sprite> belt = Sprite::create(picture("belt.png"));
  belt->setAnchorPoint({0, 0});
  belt->setNormalizedPosition({0.458f, 0});
  addChild(belt);
  beltPicture = belt.get();

  Ref<Node> container = Node::create();
  container->setAnchorPoint({0, 0});
  container->setPosition(0, 0);
  container->setContentSize(visibleSize);
  addChild(container);
  beltContainer = container.get();
}

void GrocerMiniGame::addFruits() {
  // Both bounds are included, so the draw is 0 to 3 and the table array needs at least four
  // entries. The dairy draw works the same way.
  std::uniform_int_distribution<int> pick(0, 3);
  const GroceryTable& table = kFruitTables[pick(Engine::instance()->getRandom())];
  addGroceryItems(table.rows, table.count);
}

void GrocerMiniGame::addDairyItems() {
  std::uniform_int_distribution<int> pick(0, 3);
  const GroceryTable& table = kDairyTables[pick(Engine::instance()->getRandom())];
  addGroceryItems(table.rows, table.count);
}

void GrocerMiniGame::addGroceryItems(const GroceryItem* items, int count) {
  for (int i = 0; i < count; ++i) remainingCounts[items[i].name] = 0;
  for (int i = 0; i < count; ++i) {
    const GroceryItem& row = items[i];
    Ref<Sprite> sprite = Sprite::create(picture(named("", row.name, ".png")));
    sprite->setName(row.name);
    beltContainer->addChild(sprite);
    sprite->setPosition(onTheBelt(row.x * 0.01f), row.y * 0.01f * visibleSize.height);
    ++remainingCounts[row.name];
  }
}

float GrocerMiniGame::onTheBelt(float designShare) const {
  // The load's places are shares of the design width, where the belt runs from its left end to
  // the screen's edge. The belt keeps its size on any screen: a wider one shows the belt's end
  // short of the edge, a narrower one cuts it. The load lies on the part of the belt in sight,
  // as it lies at the design width.
  const float designWidth = Engine::instance()->getDesignResolution().width;
  const float designLeft = 0.458f * designWidth;
  const float left = beltPicture->getPositionX();
  const float shown = std::min(left + beltPicture->getContentSize().width, visibleSize.width) - left;
  const float designShown = designWidth - designLeft;
  return left + (designShare * designWidth - designLeft) * shown / designShown;
}

void GrocerMiniGame::showNextItemOnDisplay() {
  if (remainingCounts.empty()) return;
  const std::string& kind = remainingCounts.begin()->first;
  itemDisplay->setTexture(picture(named("display_", kind, ".png")));
  // highightItemOnDisplay reads the kind back from this name to find the voice file, so this has
  // to be set before it is called.
  itemDisplay->setName(kind);
  numberDisplay->setVisible(false);
  itemDisplay->setVisible(true);
  enableKeyPad();
}

std::vector<std::string> GrocerMiniGame::countingTask() const {
  return {sound(named("lets_count_", letsCountIndex + 1, ".mp3")), sound(named("", itemDisplay->getName(), ".mp3")),
          sound("press.mp3")};
}

void GrocerMiniGame::highightItemOnDisplay() {
  const std::vector<std::string> task = countingTask();
  setCurrentInstruction(task);
  taskAsked = true;
  itemDisplay->runAction(
      Sequence::create(DelayTime::create(0.1f), SayAction::create(task[0], 0.5f), CallFunc::create([this, task] {
                         // Straight on from the let's-count line: the name, then what to do.
                         Narrator::getInstance()->sayNext(task[1]);
                         Narrator::getInstance()->sayNext(task[2]);
                         itemDisplay->runAction(pulse(1.4f));
                       })));
  letsCountIndex = (letsCountIndex + 1) % 3;
}

bool GrocerMiniGame::waitsForChild() {
  // Not before the first kind is asked: the introduction has its own pause.
  if (!taskAsked) return false;
  const auto& keys = keypadMenu->getChildren();
  auto* first = keys.empty() ? nullptr : dynamic_cast<MenuItem*>(keys.front().get());
  return first && first->isEnabled();
}

MiniGame::ShownMove GrocerMiniGame::moveToShow() {
  if (remainingCounts.empty()) return noMove();
  for (const Ref<Node>& key : keypadMenu->getChildren()) {
    if (key->getTag() == remainingCounts.begin()->second) return press(worldPositionOf(key.get()));
  }
  return noMove();
}

void GrocerMiniGame::keyPressed(MenuItem* key) {
  const int number = key->getTag();
  if (!taskAsked) {
    // A key before the first kind was asked cuts the asking: the kind becomes the task unheard,
    // said at the next quiet moment, and the let's-count lines go on in turn.
    setCurrentInstruction(countingTask());
    taskAsked = true;
    letsCountIndex = (letsCountIndex + 1) % 3;
  }
  disableKeyPad();
  numberDisplay->setTexture(picture(named("display_", number, ".png")));
  numberDisplay->setVisible(true);

  itemDisplay->stopAllActions();
  // A key pressed during the name's pulse would leave the picture stuck part-way up.
  itemDisplay->setScale(1.0f);
  stopAllActions();
  SoundManager::getInstance()->stopAllEffect();

  runAction(Sequence::create(DelayTime::create(0.1f), say(sound("key_press.mp3")),
                             SayAction::create(sound(named("key_", number, ".mp3")), 0.5f, Narrator::Kind::Answer),
                             CallFunc::create([this, number] { judge(number); })));
}

void GrocerMiniGame::judge(int number) {
  if (remainingCounts.empty()) return;
  if (number == remainingCounts.begin()->second) {
    rightMove();
    countedRight(number);
    return;
  }
  wrongMove();
  // The wrong number stays on the screen until the next key.
  runAction(Sequence::create(DelayTime::create(0.1f), say(sound("incorrect_key.mp3")), CallFunc::create([this] {
                               playErrorPrompt();
                               enableKeyPad();
                             })));
}

void GrocerMiniGame::countedRight(int number) {
  const std::string kind = remainingCounts.begin()->first;

  // Left to right; a neighbour swap only on a strictly greater x keeps items of equal x in the
  // order they were created.
  std::vector<Node*> items;
  for (const Ref<Node>& child : beltContainer->getChildren()) items.push_back(child.get());
  for (size_t pass = 0; pass + 1 < items.size(); ++pass) {
    for (size_t i = 0; i + 1 < items.size() - pass; ++i) {
      if (items[i]->getPositionX() > items[i + 1]->getPositionX()) std::swap(items[i], items[i + 1]);
    }
  }
  int n = 0;
  for (Node* item : items) {
    if (item->getName() != kind) continue;
    item->runAction(Sequence::create(DelayTime::create(static_cast<float>(n) * kPulseStep), pulse(1.5f)));
    ++n;
  }

  remainingCounts.erase(remainingCounts.begin());

  // The narrator counts the items aloud as they pulse, after the key's number, and praises
  // after the last one; half a second into the praise the game goes on, the praise speaking on.
  const bool last = remainingCounts.empty();
  runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this, number, last] {
                               Narrator* narrator = Narrator::getInstance();
                               const Narrator::LineId count =
                                   narrator->sayNext(sound(named("count_", number, ".mp3")), Narrator::Kind::Answer);
                               narrator->sayNext(getEncouragementPrompt(), Narrator::Kind::Praise);
                               runAction(AfterLine::create(count, 0, [this, last] { afterTheCount(last); }));
                             })));
}

void GrocerMiniGame::afterTheCount(bool last) {
  if (last) {
    // Nothing else runs on the layer meanwhile: the keys stay off to the end of the game.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { carryShoppingAway(); })));
    return;
  }
  // The keys are still off from the last press, and they stay so until showNextItemOnDisplay runs
  // at the end of this sequence.
  runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create(sound("next_item.mp3"), 0.5f),
                             CallFunc::create([this] {
                               // The order matters: this call puts the new kind's name on the
                               // picture, and the next one reads it to choose the voice.
                               showNextItemOnDisplay();
                               highightItemOnDisplay();
                             })));
}

// The container slides right by the layer's full width, taking the items out of view. It is
// emptied before it jumps back to the origin, so the shopping does not reappear there.
void GrocerMiniGame::carryShoppingAway() {
  playEffect(sound("moving_belt.mp3"), false, 1.0f);
  beltContainer->runAction(
      Sequence::create(MoveTo::create(kBeltSeconds, {getContentSize().width, 0}), CallFunc::create([this] {
                         beltContainer->removeAllChildren();
                         beltContainer->setPosition(0, 0);
                         playEndSequence();
                       })));
}

// Needs the menu that buildScreen makes. The cast passes over children that are not menu items,
// here and when switching off.
void GrocerMiniGame::enableKeyPad() {
  for (const Ref<Node>& child : keypadMenu->getChildren()) {
    if (auto* item = dynamic_cast<MenuItem*>(child.get())) item->setEnabled(true);
  }
}

void GrocerMiniGame::disableKeyPad() {
  for (const Ref<Node>& child : keypadMenu->getChildren()) {
    if (auto* item = dynamic_cast<MenuItem*>(child.get())) item->setEnabled(false);
  }
}

void GrocerMiniGame::playEndSequence() {
  customer->setTexture(picture("customer_happy.png"));
  finish({.text = "You dit it! That's a super happy customer", .sound = "all_done.mp3", .stars = {customer}});
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> grocer() { return GrocerMiniGame::createScene(); }
}  // namespace game_scenes
