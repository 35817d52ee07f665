#include "minigames/mechanic/mechanic_mini_game.h"

#include <cmath>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

// Preloaded at set-up and unloaded when the game is left. The spray loop is not among them: it
// is only ever played through the sound manager while a gun is dragged.
const char* const kSounds[] = {
    "sfx/mechanic/game_intro.mp3",      "sfx/mechanic/error_1.mp3",         "sfx/mechanic/incorrect.mp3",
    "sfx/mechanic/encouragement_1.mp3", "sfx/mechanic/encouragement_2.mp3", "sfx/mechanic/game_completed.mp3",
    "sfx/mechanic/pickup.mp3",          "sfx/mechanic/item_return.mp3",     "sfx/mechanic/wheel_placement.mp3",
    "sfx/mechanic/wheel_hint.mp3",      "sfx/mechanic/paint_hint.mp3",      "sfx/mechanic/car_exit.mp3",
    "sfx/mechanic/next_car.mp3",        "sfx/mechanic/end_sound.mp3",
};

// A wheel counts as fitted closer than this, in points between world positions.
constexpr float kWheelDropDistance = 70;
// A wrong gun may wander this far from its tile before it is sent back.
constexpr float kWrongGunReach = 300;
constexpr float kDoneThreshold = 90;
constexpr const char* kCheckKey = "checkHowMuchDone";
// Clears the coat wherever the stamped picture is opaque.
constexpr BlendFunc kClearingBlend{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};

std::string picture(const std::string& name) { return "images/mechanic/" + name; }

Vec2 worldPosition(const Node* n) {
  const Node* parent = n->getParent();
  return parent ? parent->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

}  // namespace

Ref<Scene> MechanicMiniGame::createScene() {
  Ref<MechanicMiniGame> layer = create();
  if (!layer) return nullptr;
  Ref<Scene> scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

Ref<MechanicMiniGame> MechanicMiniGame::create() {
  Ref<MechanicMiniGame> layer = makeRef<MechanicMiniGame>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool MechanicMiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = "mechanic";

  touchListener = TouchListener::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  touchListener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
  touchListener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
  // A touch taken away (the app went to the background) is no drop and no mistake: the item
  // just goes home quietly, or it would hang in mid-air with the spray hissing.
  touchListener->onTouchCancelled = [this](Touch*) {
    if (!selectedItem) return;
    stopSpraySound();
    returnSelectedItem();
  };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);

  Ref<Sprite> bg = Sprite::create(picture("mechanic_minigame_bg.png"));
  bg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(bg);
  background = bg;

  setOnExitCallback([] {
    for (const char* file : kSounds) SoundManager::getInstance()->unloadEffect(file);
  });
  return true;
}

void MechanicMiniGame::setGameUI() {
  SoundManager* sound = SoundManager::getInstance();
  for (const char* file : kSounds) sound->preloadEffect(file);

  touchListener->setEnabled(false);
  selectedItem = nullptr;

  addInstructionsPromptOnTop(true);
  instructionsLabel->setString("Would you like to help me finish up the work on some cars?");

  wheelNumbers = {1, 2, 3};
  JTUtility::shuffleWithRand(wheelNumbers);
  colours = {"blue", "red", "yellow"};
  JTUtility::shuffleWithRand(colours);

  carIndex = 0;
  carsRemaining = 2;
  paintHintPlayed = false;

  errorPrompts = {"sfx/mechanic/error_1.mp3"};
  JTUtility::shuffleWithRand(errorPrompts);
  encouragementPrompts = {"sfx/mechanic/encouragement_1.mp3", "sfx/mechanic/encouragement_2.mp3"};
  JTUtility::shuffleWithRand(encouragementPrompts);

  carColour = colours[static_cast<size_t>(carIndex)];
  addCarWithWheelOption(wheelNumbers[static_cast<size_t>(carIndex)], carColour);
  carIndex = 1;

  // The wheel hint follows the whole invitation; a pick cuts either.
  runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                               narrate("sfx/mechanic/game_intro.mp3");
                               Narrator::getInstance()->sayNext("sfx/mechanic/wheel_hint.mp3");
                             })));

  showWheelOptions();
}

void MechanicMiniGame::addCarWithWheelOption(int wheelNumber, const std::string& colour) {
  state = 0;
  touchListener->setEnabled(true);

  Ref<Sprite> carRef = Sprite::create(picture("grey_car.png"));
  const Size size = carRef->getContentSize();
  Ref<RenderTexture> coat =
      RenderTexture::create(static_cast<int>(carRef->getBoundingBox().size.width),
                            static_cast<int>(carRef->getBoundingBox().size.height));
  if (coat) {
    Ref<Sprite> grey = Sprite::create(picture("grey_car.png"));
    grey->setPosition(Vec2(size.width / 2, size.height / 2));
    coat->beginWithClear(0, 0, 0, 0);
    coat->visitNode(grey);
    coat->end();
    coat->setPosition(Vec2(size.width / 2, size.height / 2));
    carRef->addChild(coat);
  }
  overlay = coat;

  carRef->setAnchorPoint(Vec2(0, 0));
  carRef->setPosition(Vec2(0.18f * background->getContentSize().width, 0.45f * background->getContentSize().height));
  carRef->setRotation(-1);
  background->addChild(carRef);
  car = carRef;

  Ref<Sprite> jack = Sprite::create(picture("carjack.png"));
  car->addChild(jack, -1);
  jack->setNormalizedPosition(Vec2(0.94f, -0.08f));
  carJack = jack;

  const std::string wheelPicture = picture("wheel_option" + std::to_string(wheelNumber) + ".png");
  Ref<Sprite> rear = Sprite::create(wheelPicture);
  rear->setScale(0.85f);
  car->addChild(rear);
  rear->setNormalizedPosition(Vec2(0.158f, 0.098f));
  rearWheel = rear;

  Ref<Sprite> front = Sprite::create(wheelPicture);
  front->setScale(0.85f);
  front->setTag(wheelNumber);
  front->setPosition(Vec2(0.786f * size.width, 0.098f * size.height));
  car->addChild(front);
  front->setVisible(false);
  frontWheel = front;

  car->setTexture(picture(colour + "_car.png"));

  schedule([this](float dt) { checkHowMuchDone(dt); }, 0.5f, kCheckKey);
}

void MechanicMiniGame::showWheelOptions() {
  setCurrentInstruction({"sfx/mechanic/wheel_hint.mp3"});
  wheelOptions.clear();
  std::vector<int> order = wheelNumbers;
  JTUtility::shuffleWithRand(order);
  for (size_t i = 0; i < order.size(); ++i) {
    Ref<Sprite> tile = Sprite::create(picture("wheel_option_bg.png"));
    addChild(tile);
    tile->setNormalizedPosition(Vec2(0.72f - 0.22f * static_cast<float>(i), 0.14f));
    Ref<Sprite> wheel = Sprite::create(picture("wheel_option" + std::to_string(order[i]) + ".png"));
    tile->addChild(wheel);
    wheel->setNormalizedPosition(Vec2(0.488f, 0.525f));
    wheel->setTag(order[i]);
    wheelOptions.push_back(tile);
  }
}

void MechanicMiniGame::hideWheelOptions() {
  for (Node* tile : wheelOptions) tile->removeFromParent();
  wheelOptions.clear();
}

void MechanicMiniGame::showColorOptions() {
  setCurrentInstruction({"sfx/mechanic/paint_hint.mp3"});
  paintOptions.clear();
  state = 1;
  selectedItem = nullptr;

  std::vector<std::string> order = colours;
  JTUtility::shuffleWithRand(order);
  for (size_t i = 0; i < order.size(); ++i) {
    Ref<Sprite> tile = Sprite::create(picture("color_option_bg.png"));
    addChild(tile);
    tile->setPosition(Vec2((0.70f - 0.20f * static_cast<float>(i)) * getContentSize().width,
                           0.14f * getContentSize().height));
    Ref<Sprite> gun = Sprite::create(picture(order[i] + "_spray_gun.png"));
    tile->addChild(gun);
    gun->setNormalizedPosition(Vec2(0.5f, 0.5f));
    gun->setName(order[i]);
    paintOptions.push_back(tile);
  }

  // A first patch of the true colour, so the child sees which gun the car wants.
  firstSplat = Sprite::create(picture("splatter.png"));
  firstSplat->setBlendFunc(kClearingBlend);
  firstSplat->setPosition(Vec2(0.51f * car->getContentSize().width, 0.3f * car->getContentSize().height));
  if (overlay) {
    overlay->begin();
    overlay->visitNode(firstSplat);
    overlay->end();
  }
}

void MechanicMiniGame::hidePaintOptions() {
  for (Node* tile : paintOptions) tile->removeFromParent();
  paintOptions.clear();
}

bool MechanicMiniGame::onTouchBegan(Touch* touch) {
  const std::vector<Node*>& tiles = state == 0 ? wheelOptions : paintOptions;
  for (Node* tile : tiles) {
    if (tile->getChildren().empty()) continue;
    Node* item = tile->getChildren().front();
    if (!item->getBoundingBox().containsPoint(tile->convertToNodeSpace(touch->getLocation()))) continue;
    if (selectedItem) return false;
    selectedItem = item;
    selectedItemHome = item->getPosition();
    item->setLocalZOrder(100);
    stopAllActions();
    SoundManager::getInstance()->stopAllEffect();
    playEffect("sfx/mechanic/pickup.mp3", false, 1.0f);
    return true;
  }
  return false;
}

void MechanicMiniGame::onTouchMoved(Touch* touch) {
  if (!selectedItem) return;
  followFinger(selectedItem, touch);
  if (state != 1) return;

  if (selectedItem->getName() != carColour) {
    if (selectedItem->getPosition().distance(selectedItemHome) <= kWrongGunReach) return;
    selectedItem->setPosition(selectedItemHome);
    selectedItem->setLocalZOrder(0);
    stopAllActions();
    SoundManager::getInstance()->stopAllEffect();
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/mechanic/item_return.mp3", 0.5f),
                               SoundAction::create("sfx/mechanic/incorrect.mp3", 0.5f)));
    selectedItem = nullptr;
    return;
  }

  if (spraySoundId == 0) {
    spraySoundId = SoundManager::getInstance()->playEffect("sfx/mechanic/spray.mp3", true, 1.0f, false);
  }
  // The paint lands a little ahead of the gun, where the finger is heading.
  const Vec2 p = worldPosition(selectedItem) + (touch->getLocation() - touch->getPreviousLocation());
  stampSplat(car->convertToNodeSpace(p));
}

void MechanicMiniGame::stampSplat(Vec2 p) {
  if (!overlay) return;
  // Drawn straight into the coat and never added to the scene.
  Ref<Sprite> splat = Sprite::create(picture("splatter.png"));
  splat->setPosition(p);
  splat->setBlendFunc(kClearingBlend);
  overlay->begin();
  overlay->visitNode(splat);
  overlay->end();
}

void MechanicMiniGame::stopSpraySound() {
  if (spraySoundId != 0) SoundManager::getInstance()->stopEffect(spraySoundId);
  spraySoundId = 0;
}

void MechanicMiniGame::onTouchEnded(Touch*) {
  if (!selectedItem) return;

  if (state == 1) {
    stopSpraySound();
    returnSelectedItem();
    return;
  }

  const float distance = worldPosition(selectedItem).distance(worldPosition(frontWheel));
  if (distance < kWheelDropDistance && selectedItem->getTag() == frontWheel->getTag()) {
    frontWheel->setVisible(true);
    carJack->setVisible(false);
    car->setRotation(0);
    selectedItem = nullptr;
    hideWheelOptions();
    showColorOptions();
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/mechanic/wheel_placement.mp3", 0.5f),
                               CallFunc::create([this] { playEncouragementPrompt(); })));
    if (!paintHintPlayed) {
      // It waits for the praise if that is still speaking.
      runAction(Sequence::create(DelayTime::create(2.0f),
                                 CallFunc::create([this] { narrate("sfx/mechanic/paint_hint.mp3"); })));
      paintHintPlayed = true;
    }
    return;
  }

  const char* correction = distance < kWheelDropDistance ? "sfx/mechanic/incorrect.mp3" : "sfx/mechanic/error_1.mp3";
  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/mechanic/item_return.mp3", 0.5f),
                             distance < kWheelDropDistance
                                 ? Ref<FiniteTimeAction>(SoundAction::create(correction, 0.5f))
                                 : Ref<FiniteTimeAction>(SayAction::create(correction, 0.5f, Narrator::Kind::Correction))));
  returnSelectedItem();
}

void MechanicMiniGame::returnSelectedItem() {
  touchListener->setEnabled(false);
  Node* item = selectedItem;
  item->setLocalZOrder(0);
  item->runAction(Sequence::create(MoveTo::create(0.05f, selectedItemHome), CallFunc::create([this] {
                                     touchListener->setEnabled(true);
                                     selectedItem = nullptr;
                                   })));
}

void MechanicMiniGame::checkHowMuchDone(float) {
  const float done = JTUtility::getPercentageTransparent(overlay);
  if (state != 1 || done < kDoneThreshold) return;

  stopSpraySound();
  unschedule(kCheckKey);
  overlay->clear(0, 0, 0, 0);
  if (selectedItem) {
    selectedItem->stopAllActions();
    selectedItem->setPosition(selectedItemHome);
    selectedItem->setLocalZOrder(0);
    selectedItem = nullptr;
  }
  hidePaintOptions();

  --carsRemaining;
  if (carsRemaining <= 0) {
    playEndSequence();
  } else {
    touchListener->setEnabled(false);
    moveCarOutAndShowAnotherCar(true);
  }
}

void MechanicMiniGame::moveCarOutAndShowAnotherCar(bool showAnother) {
  playEffect("sfx/mechanic/car_exit.mp3", false, 1.0f);
  for (Sprite* wheel : {rearWheel, frontWheel}) {
    wheel->runAction(RepeatForever::create(RotateBy::create(0.05f, -10)));
  }

  Ref<ParticleEmitter> stars = JTUtility::animatedStarsWithPositionVariance(
      Vec2(car->getContentSize().width / 2, car->getContentSize().height / 2));
  car->addChild(stars);
  stars->setNormalizedPosition(Vec2(0.5f, 0.5f));

  const Vec2 away(car->getPositionX() - 2 * car->getBoundingBox().size.width, car->getPositionY());
  Ref<MoveTo> drive = MoveTo::create(4.0f, away);
  if (!showAnother) {
    car->runAction(drive);
    return;
  }
  car->runAction(Sequence::create(drive, CallFunc::create([this] {
    carColour = colours[static_cast<size_t>(carIndex)];
    playEffect("sfx/mechanic/next_car.mp3", false, 1.0f);
    addCarWithWheelOption(wheelNumbers[static_cast<size_t>(carIndex)], carColour);
    showWheelOptions();
  })));
}

void MechanicMiniGame::playEndSequence() {
  JTLayer::playEndSequence();
  touchListener->setEnabled(false);
  moveCarOutAndShowAnotherCar(false);
  instructionsLabel->setString("You're a pro! My customers are gonna be so delighted.");
  // The closing line is waited for rather than given a half-second step: gameOver stops every
  // sound, so a half-second step would leave the child only its first words.
  runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] {
                               playEffect("sfx/mechanic/end_sound.mp3", false, 1.0f);
                             }),
                             DelayTime::create(1.0f), CallFunc::create([this] {
                               sayClosingLineThenGameOver("sfx/mechanic/game_completed.mp3");
                             })));
}
