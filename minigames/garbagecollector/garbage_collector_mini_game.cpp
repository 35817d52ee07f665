#include "minigames/garbagecollector/garbage_collector_mini_game.h"

#include <random>

#include "engine/action/action.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

constexpr const char* kVariationKey = "GarbageCollectorPreviousVaration";
// How close, in points between world positions, a piece must land to its own bin's centre.
constexpr float kDropDistance = 150;

const std::string kSfx = "sfx/garbagecollector/";

std::string picture(const std::string& name) { return "images/garbagecollector/" + name; }

struct Piece {
  const char* picture;
  int kind;
  float x, y;
};

// Two of each kind per set, in the order they are added (and hit-tested).
const Piece kSet1[] = {
    {"paper.png", GarbageCollectorMiniGame::kPaper, 0.08f, 0.35f},
    {"toothbrush.png", GarbageCollectorMiniGame::kPlastic, 0.19f, 0.23f},
    {"bananapeel.png", GarbageCollectorMiniGame::kFood, 0.38f, 0.29f},
    {"plasticbottle.png", GarbageCollectorMiniGame::kPlastic, 0.57f, 0.34f},
    {"newspaper.png", GarbageCollectorMiniGame::kPaper, 0.69f, 0.24f},
    {"drumstick.png", GarbageCollectorMiniGame::kFood, 0.91f, 0.32f},
};
const Piece kSet2[] = {
    {"plasticbag.png", GarbageCollectorMiniGame::kPlastic, 0.08f, 0.36f},
    {"magazines.png", GarbageCollectorMiniGame::kPaper, 0.24f, 0.25f},
    {"spray.png", GarbageCollectorMiniGame::kPlastic, 0.43f, 0.31f},
    {"pizza.png", GarbageCollectorMiniGame::kFood, 0.60f, 0.34f},
    {"box.png", GarbageCollectorMiniGame::kPaper, 0.74f, 0.28f},
    {"apple.png", GarbageCollectorMiniGame::kFood, 0.91f, 0.32f},
};

Vec2 worldPosition(const Node* n) {
  const Node* parent = n->getParent();
  return parent ? parent->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

// The bin's pulse during the first-play hint.
Ref<Sequence> binPulse(float delay) {
  return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f));
}

}  // namespace

const std::vector<std::string>& GarbageCollectorMiniGame::soundFiles() {
  static const std::vector<std::string> files = {
      kSfx + "game_intro.mp3",      kSfx + "game_hint.mp3",       kSfx + "error_1.mp3",
      kSfx + "error_2.mp3",         kSfx + "encouragement_1.mp3", kSfx + "encouragement_2.mp3",
      kSfx + "paper.mp3",           kSfx + "plastic.mp3",         kSfx + "food.mp3",
      kSfx + "game_completed1.mp3", kSfx + "game_completed2.mp3", kSfx + "drop_food.mp3",
      kSfx + "drop_paper.mp3",      kSfx + "drop_plastic.mp3",    kSfx + "pickup.mp3",
      kSfx + "return.mp3",          kSfx + "stars.mp3",
  };
  return files;
}

Ref<Scene> GarbageCollectorMiniGame::createScene() {
  // This game has no separate create(): the scene factory makes the layer itself.
  return makeGameScene<GarbageCollectorMiniGame>();
}

bool GarbageCollectorMiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = "garbagecollector";

  touchListener = TouchListener::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  touchListener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
  touchListener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
  // A touch taken away (the app went to the background) is not a drop: the piece goes home
  // quietly, or it would stay in mid-air and keep every later touch from being claimed.
  touchListener->onTouchCancelled = [this](Touch*) {
    if (!selectedItem) return;
    Node* item = selectedItem;
    selectedItem = nullptr;
    item->setPosition(selectedItemHome);
    item->setLocalZOrder(0);
  };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);

  Ref<Sprite> bg = Sprite::create(picture("garbage_minigame_bg.jpg"));
  bg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(bg);
  background = bg;

  setOnExitCallback([] {
    for (const std::string& file : soundFiles()) SoundManager::getInstance()->unloadEffect(file);
  });
  return true;
}

Sprite* GarbageCollectorMiniGame::getBin(int kind) const {
  switch (kind) {
    case kFood: return foodBin;
    case kPaper: return paperBin;
    case kPlastic: return plasticBin;
    default: return nullptr;
  }
}

void GarbageCollectorMiniGame::setGameUI() {
  touchListener->setEnabled(false);
  selectedItem = nullptr;

  SoundManager* sound = SoundManager::getInstance();
  for (const std::string& file : soundFiles()) sound->preloadEffect(file);

  addInstructionsPromptOnTop(false);
  instructionsLabel->setString("Would you like to help me sort the trash into the right bins?");

  variation = nextVariation(kVariationKey);

  itemsRemaining = 6;

  struct BinPlace {
    const char* picture;
    int kind;
    float x;
    Sprite** field;
  };
  const BinPlace bins[] = {{"food_bin.png", kFood, 0.18f, &foodBin},
                           {"paper_bin.png", kPaper, 0.5f, &paperBin},
                           {"plastic_bin.png", kPlastic, 0.82f, &plasticBin}};
  for (const BinPlace& b : bins) {
    Ref<Sprite> bin = Sprite::create(picture(b.picture));
    bin->setAnchorPoint(Vec2(0.5f, 0.5f));
    bin->setPosition(b.x * visibleSize.width, 0.61f * visibleSize.height);
    bin->setTag(b.kind);
    addChild(bin);
    *b.field = bin;
  }

  // Practically invisible: it only holds the pieces, above the bins.
  Ref<ColorLayer> items = ColorLayer::create(Color4B{128, 128, 128, 1}, visibleSize.width, visibleSize.height);
  addChild(items);
  itemsLayer = items;
  if (variation) {
    addTrashSet1(itemsLayer);
  } else {
    addTrashSet2(itemsLayer);
  }

  errorPrompts = {kSfx + "error_1.mp3"};
  encouragementPrompts = {kSfx + "encouragement_1.mp3", kSfx + "encouragement_2.mp3"};
  JTUtility::shuffleWithRand(errorPrompts);
  JTUtility::shuffleWithRand(encouragementPrompts);

  if (hasHintBeenPlayed()) {
    enableTouch();
    runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([this] { playIntroSound(); })));
    return;
  }
  runAction(Sequence::create(DelayTime::create(0.2f), SoundAction::create(kSfx + "game_intro.mp3", 0.5f),
                             CallFunc::create([this] {
                               // Stored at once, so leaving during the hint still counts it heard.
                               setHasHintBeenPlayed(true);
                               playEffect(kSfx + "game_hint.mp3", false, 1.0f);
                               foodBin->runAction(binPulse(1.6f));
                               paperBin->runAction(binPulse(5.0f));
                               plasticBin->runAction(Sequence::create(
                                   binPulse(8.5f), CallFunc::create([this] { enableTouch(); })));
                             })));
}

void GarbageCollectorMiniGame::addTrashSet1(Node* parent) { addTrashSet(parent, 1); }

void GarbageCollectorMiniGame::addTrashSet2(Node* parent) { addTrashSet(parent, 2); }

void GarbageCollectorMiniGame::addTrashSet(Node* parent, int set) {
  const Size size = parent->getContentSize();
  for (const Piece& p : (set == 1 ? kSet1 : kSet2)) {
    Ref<Sprite> piece = Sprite::create(picture(p.picture));
    piece->setPosition(p.x * size.width, p.y * size.height);
    piece->setTag(p.kind);
    parent->addChild(piece);
  }
}

void GarbageCollectorMiniGame::playHintForItem(Node* item) {
  switch (item->getTag()) {
    case kFood: playEffect(kSfx + "food.mp3", false, 1.0f); break;
    case kPaper: playEffect(kSfx + "paper.mp3", false, 1.0f); break;
    case kPlastic: playEffect(kSfx + "plastic.mp3", false, 1.0f); break;
    default: break;
  }
}

void GarbageCollectorMiniGame::playIntroSound() {
  introSoundId = SoundManager::getInstance()->playEffect(kSfx + "game_intro.mp3", false, 1.0f);
}

void GarbageCollectorMiniGame::enableTouch() { touchListener->setEnabled(true); }

bool GarbageCollectorMiniGame::onTouchBegan(Touch* touch) {
  const Vec2 p = itemsLayer->convertToNodeSpace(touch->getLocation());
  for (const Ref<Node>& child : itemsLayer->getChildren()) {
    if (!child->getBoundingBox().containsPoint(p)) continue;
    if (selectedItem) return false;
    selectedItem = child.get();
    selectedItemHome = child->getPosition();
    child->setLocalZOrder(100);
    SoundManager::getInstance()->stopEffect(introSoundId);
    playEffect(kSfx + "pickup.mp3", false, 1.0f);
    playHintForItem(child.get());
    return true;
  }
  return false;
}

void GarbageCollectorMiniGame::onTouchMoved(Touch* touch) {
  if (!selectedItem) return;
  followFinger(selectedItem, touch);
}

void GarbageCollectorMiniGame::onTouchEnded(Touch*) {
  if (!selectedItem) return;
  Sprite* bin = getBin(selectedItem->getTag());
  // Only the piece's own bin counts: a drop on another bin is a miss like any other.
  if (bin && worldPosition(selectedItem).distance(itemsLayer->convertToWorldSpace(bin->getPosition())) <
                 kDropDistance) {
    swallowSelectedItem(bin);
  } else {
    sendSelectedItemHome();
  }
}

void GarbageCollectorMiniGame::swallowSelectedItem(Sprite* bin) {
  switch (bin->getTag()) {
    case kFood: playEffect(kSfx + "drop_food.mp3", false, 1.0f); break;
    case kPaper: playEffect(kSfx + "drop_paper.mp3", false, 1.0f); break;
    default: playEffect(kSfx + "drop_plastic.mp3", false, 1.0f); break;
  }
  touchListener->setEnabled(false);
  Node* item = selectedItem;
  const Vec2 mouth(bin->getPositionX(), bin->getPositionY() * 1.3f);
  item->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.15f, mouth), ScaleTo::create(0.15f, 0)), CallFunc::create([this, item] {
        item->removeFromParent();  // the piece is not touched again once it is gone
        touchListener->setEnabled(true);
        selectedItem = nullptr;
        --itemsRemaining;
        if (itemsRemaining == 0) {
          playEndSequence();
        } else if (itemsRemaining % 2 == 0) {
          runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { playEncouragementPrompt(); })));
        }
      })));
}

void GarbageCollectorMiniGame::sendSelectedItemHome() {
  SoundManager::getInstance()->stopAllEffect();
  playEffect(kSfx + "return.mp3", false, 1.0f);
  playErrorPrompt();
  touchListener->setEnabled(false);
  Node* item = selectedItem;
  item->runAction(Sequence::create(MoveTo::create(0.1f, selectedItemHome), CallFunc::create([this, item] {
                                     touchListener->setEnabled(true);
                                     item->setLocalZOrder(0);
                                     selectedItem = nullptr;
                                   })));
}

void GarbageCollectorMiniGame::playEndSequence() {
  JTLayer::playEndSequence();
  touchListener->setEnabled(false);
  const bool first = std::uniform_int_distribution<int>(0, 1)(Engine::instance()->getRandom()) == 1;
  instructionsLabel->setString(first ? "Spot On! Garbage Gone!" : "The pavement looks so clean!");
  const std::string closing = kSfx + (first ? "game_completed1.mp3" : "game_completed2.mp3");
  playEffect(kSfx + "stars.mp3", false, 1.0f);

  const Size size = getContentSize();
  Ref<ParticleEmitter> stars = JTUtility::animatedStarsWithPositionVariance(Vec2(size.width / 2, size.height / 4));
  stars->setNormalizedPosition(Vec2(0.5f, 0.3f));
  addChild(stars);

  // The closing line is waited for rather than given a half-second step: gameOver stops every
  // sound, so a half-second step would leave the child only its first words.
  runAction(Sequence::create(DelayTime::create(2.0f),
                             CallFunc::create([this, closing] { sayClosingLineThenGameOver(closing); })));
}
