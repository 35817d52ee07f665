#include "minigames/baker/baker_mini_game.h"

#include <string>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

constexpr const char* kVariationKey = "BakerPreviousVaration";
// How close, in points between world positions, a drop must land to a cupcake's centre.
constexpr float kDropDistance = 50;

// Preloaded at set-up and unloaded when the game is left, in this order.
const char* const kSounds[] = {
    "sfx/baker/game_completed.mp3", "sfx/baker/game_intro.mp3",     "sfx/baker/game_hint.mp3",
    "sfx/baker/encouragement_1.mp3", "sfx/baker/encouragement_2.mp3", "sfx/baker/encouragement_3.mp3",
    "sfx/baker/error_1.mp3",         "sfx/baker/error_2.mp3",         "sfx/baker/frosting_start.mp3",
    "sfx/baker/topping_start.mp3",   "sfx/baker/tray_entry.mp3",      "sfx/baker/ingredient_appear.mp3",
    "sfx/baker/end_sound.mp3",       "sfx/baker/item_return.mp3",     "sfx/baker/pickup.mp3",
    "sfx/baker/frosting_place.mp3",
};

// "images/baker/<name><suffix>.png", e.g. the frosted cupcake of "red": red + "_cupcake".
std::string picture(const std::string& name, const char* suffix) {
  return "images/baker/" + name + suffix + ".png";
}

Vec2 worldPosition(const Node* n) {
  const Node* parent = n->getParent();
  return parent ? parent->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

Ref<Sequence> pulse(float to) {
  return Sequence::create(ScaleTo::create(0.1f, to), ScaleTo::create(0.1f, 1.0f));
}

}  // namespace

Ref<Scene> BakerMiniGame::createScene() {
  Ref<BakerMiniGame> layer = create();
  if (!layer) return nullptr;
  Ref<Scene> scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

Ref<BakerMiniGame> BakerMiniGame::create() {
  Ref<BakerMiniGame> layer = makeRef<BakerMiniGame>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool BakerMiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = "baker";

  touchListener = TouchListener::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  touchListener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
  touchListener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
  // A touch taken away (the app went to the background) is not a drop: the item just goes
  // home, or it would stay in mid-air and keep every later touch from being claimed.
  touchListener->onTouchCancelled = [this](Touch*) {
    if (selectedItem) sendSelectedItemHome();
  };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);

  Ref<Sprite> bg = Sprite::create("images/baker/baker_minigame_bg.png");
  bg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(bg);
  background = bg;

  setOnExitCallback([] {
    for (const char* file : kSounds) SoundManager::getInstance()->unloadEffect(file);
  });
  return true;
}

void BakerMiniGame::setGameUI() {
  touchListener->setEnabled(false);
  selectedItem = nullptr;

  SoundManager* sound = SoundManager::getInstance();
  for (const char* file : kSounds) sound->preloadEffect(file);

  addInstructionsPromptOnTop(false);
  instructionsLabel->setString("Would you like to help me complete the decorations on these goodies?");

  frostingCount = 0;
  toppingCount = 0;

  variation = nextVariation(kVariationKey);

  errorPrompts = {"sfx/baker/error_1.mp3", "sfx/baker/error_2.mp3"};
  encouragementPrompts = {"sfx/baker/encouragement_1.mp3", "sfx/baker/encouragement_2.mp3",
                          "sfx/baker/encouragement_3.mp3"};
  JTUtility::shuffleWithRand(errorPrompts);
  JTUtility::shuffleWithRand(encouragementPrompts);

  Ref<Sprite> trayRef = Sprite::create("images/baker/baker_minigame_tray.png");
  const Size bgSize = background->getContentSize();
  trayRef->setPosition(0.435f * bgSize.width, 0.52f * bgSize.height);
  background->addChild(trayRef);
  tray = trayRef;

  if (variation) {
    frostingNames = {"red", "yellow"};
    toppingNames = {"blue_bird", "green_bird"};
  } else {
    frostingNames = {"pink", "cream"};
    toppingNames = {"kiwi", "strawberry"};
  }
  const bool odd = (Engine::instance()->getRandom()() & 1u) != 0;
  frostingPattern = odd ? std::vector<int>{0, 1, 0, 1} : std::vector<int>{1, 0, 1, 0};
  toppingPattern = frostingPattern;

  cupcakes.clear();
  const Size traySize = tray->getContentSize();
  for (int i = 0; i < 4; ++i) {
    const std::string& frosting = frostingNames[static_cast<size_t>(frostingPattern[static_cast<size_t>(i)])];
    const std::string& topping = toppingNames[static_cast<size_t>(toppingPattern[static_cast<size_t>(i)])];
    Ref<Sprite> model = Sprite::create(picture(frosting, "_cupcake"));
    model->setPosition(static_cast<float>(15 + 24 * i) / 100 * traySize.width, 0.72f * traySize.height);
    tray->addChild(model);
    Ref<Sprite> modelTopping = Sprite::create(picture(topping, "_topping"));
    modelTopping->setNormalizedPosition(Vec2(0.49f, 0.52f));
    model->addChild(modelTopping);
    cupcakes.push_back(model);
  }
  for (int i = 0; i < 4; ++i) {
    const int needsFrosting = frostingPattern[static_cast<size_t>(i)];
    const int needsTopping = toppingPattern[static_cast<size_t>(i)];
    Ref<Sprite> plain = Sprite::create("images/baker/unfinished_cupcake.png");
    plain->setNormalizedPosition(Vec2(static_cast<float>(15 + 24 * i) / 100, 0.28f));
    plain->setTag(needsFrosting);
    tray->addChild(plain);
    Ref<Sprite> hidden = Sprite::create(picture(toppingNames[static_cast<size_t>(needsTopping)], "_topping"));
    hidden->setNormalizedPosition(Vec2(0.49f, 0.52f));
    hidden->setTag(needsTopping);
    hidden->setVisible(false);
    plain->addChild(hidden);
    cupcakes.push_back(plain);
  }

  // The tray slides in from below-left, turning upright, then says its sound and opens play.
  const Vec2 home = tray->getPosition();
  tray->setNormalizedPosition(Vec2(0, -0.5f));
  tray->setRotation(20);
  tray->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.3f, home), RotateTo::create(0.3f, 0)), DelayTime::create(0.1f),
      SoundAction::create("sfx/baker/tray_entry.mp3", 0.5f), CallFunc::create([this] {
        showFrostingOptions();
        introSoundId = SoundManager::getInstance()->playEffect("sfx/baker/game_intro.mp3");
        runAction(Sequence::create(DelayTime::create(4), CallFunc::create([this] { playHintStep(); })));
      })));
}

void BakerMiniGame::playHintStep() {
  if (hasHintBeenPlayed()) {
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/baker/frosting_start.mp3", 0.5f),
                               CallFunc::create([this] { highlightFrostingOptions(); })));
    return;
  }
  hintSoundId = SoundManager::getInstance()->playEffect("sfx/baker/game_hint.mp3");
  runAction(Sequence::create(DelayTime::create(4), SoundAction::create("sfx/baker/frosting_start.mp3", 0.5f),
                             CallFunc::create([this] { highlightFrostingOptions(); })));
}

void BakerMiniGame::showFrostingOptions() {
  frostingOptions.clear();
  const float heights[] = {0.65f, 0.35f};
  for (int k = 0; k < 2; ++k) {
    Ref<Sprite> panel = Sprite::create("images/baker/frosting_base.png");
    panel->setNormalizedPosition(Vec2(0.92f, heights[k]));
    addChild(panel);
    Ref<Sprite> option = Sprite::create(picture(frostingNames[static_cast<size_t>(k)], "_frosting"));
    option->setNormalizedPosition(Vec2(0.5f, 0.5f));
    option->setTag(k);
    panel->addChild(option);
    frostingOptions.push_back(option);
  }
}

void BakerMiniGame::showToppingOptions() {
  toppingOptions.clear();
  const float heights[] = {0.65f, 0.35f};
  const float firstDelays[] = {0.1f, 0.4f};
  const Size size = getContentSize();
  for (int k = 0; k < 2; ++k) {
    Ref<Sprite> panel = Sprite::create(picture(toppingNames[static_cast<size_t>(k)], "_topping_white_bg"));
    const Vec2 target(0.92f * size.width, heights[k] * size.height);
    panel->setPosition(target);
    addChild(panel);
    Ref<Sprite> option = Sprite::create(picture(toppingNames[static_cast<size_t>(k)], "_topping"));
    option->setNormalizedPosition(Vec2(0.5f, 0.5f));
    option->setTag(k);
    panel->addChild(option);
    toppingOptions.push_back(option);

    panel->setNormalizedPosition(Vec2(1.2f, 0.35f));
    panel->runAction(Sequence::create(DelayTime::create(firstDelays[k]), MoveTo::create(0.2f, target),
                                      DelayTime::create(0.1f),
                                      SoundAction::create("sfx/baker/ingredient_appear.mp3", 0.5f)));
  }
}

void BakerMiniGame::highlightFrostingOptions() {
  updateStateTo(0);
  for (Sprite* option : frostingOptions) {
    option->getParent()->runAction(Sequence::create(ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.1f, 1.0f)));
  }
}

void BakerMiniGame::updateStateTo(int s) {
  state = s;
  selectedItem = nullptr;
  touchListener->setEnabled(true);
  if (s == 1) {
    showToppingOptions();
    toppingStartSoundId = SoundManager::getInstance()->playEffect("sfx/baker/topping_start.mp3");
  }
}

Sprite* BakerMiniGame::optionUnder(const std::vector<Sprite*>& options, Touch* touch) const {
  for (Sprite* option : options) {
    const Node* parent = option->getParent();
    const Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (option->getBoundingBox().containsPoint(p)) return option;
  }
  return nullptr;
}

void BakerMiniGame::pickUp(Sprite* option) {
  playEffect("sfx/baker/pickup.mp3", false, 1.0f);
  selectedItem = option;
  selectedItemHome = option->getPosition();
  if (Node* panel = option->getParent()) {
    // Drawn above the other plate while it travels.
    panel->setLocalZOrder(1);
    // A plate still pulsing would carry the item away from the finger as it shrinks back:
    // a grab ends the pulse at once (the item stays centred under the finger).
    if (state == 0 && panel->getScale() != 1.0f) {
      panel->stopAllActions();
      panel->setScale(1.0f);
    }
  }
}

bool BakerMiniGame::onTouchBegan(Touch* touch) {
  if (state == 0) {
    Sprite* hit = optionUnder(frostingOptions, touch);
    if (!hit || selectedItem) return false;
    stopAllActions();
    SoundManager::getInstance()->stopEffect(introSoundId);
    SoundManager::getInstance()->stopEffect(hintSoundId);
    pickUp(hit);
    return true;
  }
  if (state == 1) {
    Sprite* hit = optionUnder(toppingOptions, touch);
    if (!hit || selectedItem) return false;
    SoundManager::getInstance()->stopEffect(toppingStartSoundId);
    pickUp(hit);
    return true;
  }
  return false;
}

void BakerMiniGame::onTouchMoved(Touch* touch) {
  if (!selectedItem) return;
  followFinger(selectedItem, touch);
}

void BakerMiniGame::onTouchEnded(Touch*) {
  if (!selectedItem) return;
  if (state == 0) {
    dropFrosting();
  } else {
    dropTopping();
  }
}

std::vector<Sprite*> BakerMiniGame::cupcakesNearSelectedItem() const {
  std::vector<Sprite*> near;
  const Vec2 item = worldPosition(selectedItem);
  for (size_t i = 4; i < cupcakes.size(); ++i) {
    if (item.distance(worldPosition(cupcakes[i])) <= kDropDistance) near.push_back(cupcakes[i]);
  }
  return near;
}

void BakerMiniGame::dropFrosting() {
  for (Sprite* cupcake : cupcakesNearSelectedItem()) {
    if (cupcake->getTag() != selectedItem->getTag()) {
      playErrorPrompt();
      continue;
    }
    cupcake->setTexture(picture(frostingNames[static_cast<size_t>(selectedItem->getTag())], "_cupcake"));
    cupcake->runAction(pulse(1.5f));
    cupcake->setTag(-1);
    ++frostingCount;
    playEffect("sfx/baker/frosting_place.mp3", false, 1.0f);
    setHasHintBeenPlayed(true);
    selectedItem->setPosition(selectedItemHome);
    if (Node* panel = selectedItem->getParent()) panel->setLocalZOrder(0);
    selectedItem = nullptr;
    if (frostingCount == 4) {
      removePanelsOf(frostingOptions);
      updateStateTo(1);
    } else if (frostingCount % 2 == 1) {
      playEncouragementPrompt();
    }
    return;
  }
  sendSelectedItemHome();
}

void BakerMiniGame::dropTopping() {
  for (Sprite* cupcake : cupcakesNearSelectedItem()) {
    Node* hidden = cupcake->getChildren().empty() ? nullptr : cupcake->getChildren().front().get();
    if (!hidden || hidden->getTag() != selectedItem->getTag()) {
      playErrorPrompt();
      continue;
    }
    hidden->setVisible(true);
    hidden->runAction(pulse(1.5f));
    hidden->setTag(-1);
    ++toppingCount;
    if (toppingCount == 4) {
      selectedItem = nullptr;
      removePanelsOf(toppingOptions);
      playEndSequence();
      return;
    }
    if (toppingCount % 2 == 1) playEncouragementPrompt();
    selectedItem->setPosition(selectedItemHome);
    if (Node* panel = selectedItem->getParent()) panel->setLocalZOrder(0);
    selectedItem = nullptr;
    playEffect("sfx/baker/frosting_place.mp3", false, 1.0f);
    return;
  }
  sendSelectedItemHome();
}

void BakerMiniGame::sendSelectedItemHome() {
  playEffect("sfx/baker/item_return.mp3", false, 1.0f);
  touchListener->setEnabled(false);
  Node* item = selectedItem;
  selectedItem = nullptr;
  item->runAction(Sequence::create(MoveTo::create(0.1f, selectedItemHome), CallFunc::create([this, item] {
                                     if (Node* panel = item->getParent()) panel->setLocalZOrder(0);
                                     touchListener->setEnabled(true);
                                   })));
}

void BakerMiniGame::removePanelsOf(std::vector<Sprite*>& options) {
  for (Sprite* option : options) {
    if (Node* panel = option->getParent()) panel->removeFromParent();
  }
  options.clear();
}

void BakerMiniGame::playEndSequence() {
  JTLayer::playEndSequence();
  touchListener->setEnabled(false);
  playEffect("sfx/baker/end_sound.mp3", false, 1.0f);
  instructionsLabel->setString("Well done! Now these cupcakes are ready for delivery.");

  const Size bgSize = background->getContentSize();
  const Size traySize = tray->getContentSize();
  tray->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.2f, Vec2(bgSize.width / 2, bgSize.height / 2)), ScaleTo::create(0.2f, 1.1f)),
      CallFunc::create([this, traySize] {
        Ref<ParticleEmitter> stars =
            JTUtility::animatedStarsWithPositionVariance(Vec2(traySize.width / 2, traySize.height / 2));
        stars->setNormalizedPosition(Vec2(0.5f, 0.5f));
        tray->addChild(stars);
      }),
      DelayTime::create(0.1f),
      // The closing line is waited for rather than given a half-second step: gameOver stops
      // every sound, so a half-second step would leave the child only its first word.
      CallFunc::create([this] { sayClosingLineThenGameOver("sfx/baker/game_completed.mp3"); })));
}
