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

// A wheel counts as fitted closer than this, in points between world positions.
constexpr float kWheelDropDistance = 70;
// A wrong gun may wander this far from its tile before it is sent back.
constexpr float kWrongGunReach = 300;
constexpr float kDoneThreshold = 90;
constexpr const char* kCheckKey = "checkHowMuchDone";
// Clears the coat wherever the stamped picture is opaque.
constexpr BlendFunc kClearingBlend{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};

}  // namespace

Ref<Scene> MechanicMiniGame::createScene() { return makeGameScene<MechanicMiniGame>(); }

Ref<MechanicMiniGame> MechanicMiniGame::create() { return makeGameLayer<MechanicMiniGame>(); }

MechanicMiniGame::MechanicMiniGame()
    : MiniGame(
          {.helperName = "mechanic",
           .background = "mechanic_minigame_bg.png",
           // The spray loop is not among them: it is only ever played through the sound
           // manager while a gun is dragged.
           .sounds = {"game_intro.mp3", "error_1.mp3", "incorrect.mp3", "encouragement_1.mp3", "encouragement_2.mp3",
                      "game_completed.mp3", "pickup.mp3", "item_return.mp3", "wheel_placement.mp3", "wheel_hint.mp3",
                      "paint_hint.mp3", "car_exit.mp3", "next_car.mp3", "end_sound.mp3", "error_2.mp3", "error_3.mp3"},
           .promptOnTop = true,
           .invitation = "Would you like to help me finish up the work on some cars?",
           .errorPrompts = {"error_1.mp3"},
           .encouragementPrompts = {"encouragement_1.mp3", "encouragement_2.mp3"}}) {}

void MechanicMiniGame::startGame() {
  wheelNumbers = {1, 2, 3};
  JTUtility::shuffleWithRand(wheelNumbers);
  colours = {"blue", "red", "yellow"};
  JTUtility::shuffleWithRand(colours);
  // The prompts take their turn on the generator here, before the rest of the field.
  shufflePrompts();

  carIndex = 0;
  carsRemaining = 2;
  paintHintPlayed = false;

  carColour = colours[static_cast<size_t>(carIndex)];
  addCarWithWheelOption(wheelNumbers[static_cast<size_t>(carIndex)], carColour);
  carIndex = 1;

  // The wheel hint follows the whole invitation; a pick cuts either, and the hint, the task from
  // the start, is said again at the next quiet moment.
  showWheelOptions();
  setCurrentInstruction({sound("wheel_hint.mp3")});
  runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                               narrate(sound("game_intro.mp3"));
                               sayCurrentInstruction(true);
                             })));
}

void MechanicMiniGame::addCarWithWheelOption(int wheelNumber, const std::string& colour) {
  state = 0;
  touchListener->setEnabled(true);

  Ref<Sprite> carRef = Sprite::create(picture("grey_car.png"));
  const Size size = carRef->getContentSize();
  Ref<RenderTexture> coat = RenderTexture::create(static_cast<int>(carRef->getBoundingBox().size.width),
                                                  static_cast<int>(carRef->getBoundingBox().size.height));
  if (coat) {
    Ref<Sprite> grey = Sprite::create(picture("grey_car.png"));
    grey->setPosition(Vec2(size.width / 2, size.height / 2));
    coat->beginWithClear(0, 0, 0, 0);
    coat->visitNode(grey.get());
    coat->end();
    coat->setPosition(Vec2(size.width / 2, size.height / 2));
    carRef->addChild(coat);
  }
  overlay = coat.get();

  carRef->setAnchorPoint(Vec2(0, 0));
  carRef->setPosition(Vec2(0.18f * background->getContentSize().width, 0.45f * background->getContentSize().height));
  carRef->setRotation(-1);
  background->addChild(carRef);
  car = carRef.get();

  Ref<Sprite> jack = Sprite::create(picture("carjack.png"));
  car->addChild(jack, -1);
  jack->setNormalizedPosition(Vec2(0.94f, -0.08f));
  carJack = jack.get();

  const std::string wheelPicture = picture("wheel_option" + std::to_string(wheelNumber) + ".png");
  Ref<Sprite> rear = Sprite::create(wheelPicture);
  rear->setScale(0.85f);
  car->addChild(rear);
  rear->setNormalizedPosition(Vec2(0.158f, 0.098f));
  rearWheel = rear.get();

  Ref<Sprite> front = Sprite::create(wheelPicture);
  front->setScale(0.85f);
  front->setTag(wheelNumber);
  front->setPosition(Vec2(0.786f * size.width, 0.098f * size.height));
  car->addChild(front);
  front->setVisible(false);
  frontWheel = front.get();

  car->setTexture(picture(colour + "_car.png"));

  schedule([this](float dt) { checkHowMuchDone(dt); }, 0.5f, kCheckKey);
}

void MechanicMiniGame::showWheelOptions() {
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
    wheelOptions.push_back(tile.get());
  }
}

void MechanicMiniGame::hideWheelOptions() {
  for (Node* tile : wheelOptions) tile->removeFromParent();
  wheelOptions.clear();
}

void MechanicMiniGame::showColorOptions() {
  setCurrentInstruction({sound("paint_hint.mp3")});
  paintOptions.clear();
  state = 1;

  std::vector<std::string> order = colours;
  JTUtility::shuffleWithRand(order);
  for (size_t i = 0; i < order.size(); ++i) {
    Ref<Sprite> tile = Sprite::create(picture("color_option_bg.png"));
    addChild(tile);
    tile->setPosition(
        Vec2((0.70f - 0.20f * static_cast<float>(i)) * getContentSize().width, 0.14f * getContentSize().height));
    Ref<Sprite> gun = Sprite::create(picture(order[i] + "_spray_gun.png"));
    tile->addChild(gun);
    gun->setNormalizedPosition(Vec2(0.5f, 0.5f));
    gun->setName(order[i]);
    paintOptions.push_back(tile.get());
  }

  // A first patch of the true colour, so the child sees which gun the car wants.
  firstSplat = Sprite::create(picture("splatter.png"));
  firstSplat->setBlendFunc(kClearingBlend);
  firstSplat->setPosition(Vec2(0.51f * car->getContentSize().width, 0.3f * car->getContentSize().height));
  if (overlay) {
    overlay->begin();
    overlay->visitNode(firstSplat.get());
    overlay->end();
  }
}

void MechanicMiniGame::hidePaintOptions() {
  for (Node* tile : paintOptions) tile->removeFromParent();
  paintOptions.clear();
}

std::vector<Node*> MechanicMiniGame::dragCandidates() {
  std::vector<Node*> items;
  for (Node* tile : state == 0 ? wheelOptions : paintOptions)
    if (!tile->getChildren().empty()) items.push_back(tile->getChildren().front().get());
  return items;
}

void MechanicMiniGame::onPickUp(Node*) {
  stopAllActions();
  SoundManager::getInstance()->stopAllEffect();
  playEffect(sound("pickup.mp3"), false, 1.0f);
}

void MechanicMiniGame::onSelectedItemMoved(Touch* touch) {
  if (state != 1) return;

  if (selectedItem->getName() != carColour) {
    if (selectedItem->getPosition().distance(selectedItemHome) <= kWrongGunReach) return;
    putSelectedItemHome();
    stopAllActions();
    SoundManager::getInstance()->stopAllEffect();
    wrongMove();
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("item_return.mp3"), 0.5f),
                               SoundAction::create(sound("incorrect.mp3"), 0.5f)));
    Narrator::getInstance()->sayLater(sound("error_3.mp3"), 1.1f, Narrator::Kind::Correction);
    return;
  }

  if (spraySoundId == 0) {
    spraySoundId = SoundManager::getInstance()->playEffect(sound("spray.mp3"), true, 1.0f, false);
  }
  // The paint lands a little ahead of the gun, where the finger is heading.
  const Vec2 p = worldPositionOf(selectedItem) + (touch->getLocation() - touch->getPreviousLocation());
  stampSplat(car->convertToNodeSpace(p));
}

void MechanicMiniGame::stampSplat(Vec2 p) {
  if (!overlay) return;
  // Drawn straight into the coat and never added to the scene.
  Ref<Sprite> splat = Sprite::create(picture("splatter.png"));
  splat->setPosition(p);
  splat->setBlendFunc(kClearingBlend);
  overlay->begin();
  overlay->visitNode(splat.get());
  overlay->end();
  paintedSinceCheck = true;
}

void MechanicMiniGame::stopSpraySound() {
  if (spraySoundId != 0) SoundManager::getInstance()->stopEffect(spraySoundId);
  spraySoundId = 0;
}

void MechanicMiniGame::onDrop(Node* item) {
  if (state == 1) {
    stopSpraySound();
    sendSelectedItemHome();
    return;
  }

  // At the car: near the wheel's place, or mostly over it.
  const bool atTheCar = dropTarget(item, {frontWheel}, kWheelDropDistance) != nullptr;
  if (atTheCar && item->getTag() == frontWheel->getTag()) {
    frontWheel->setVisible(true);
    carJack->setVisible(false);
    car->setRotation(0);
    rightMove();
    releaseSelectedItem();
    hideWheelOptions();
    showColorOptions();
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("wheel_placement.mp3"), 0.5f),
                               CallFunc::create([this] { playEncouragementPrompt(); })));
    // Each car's paint: it waits for the praise if that is still speaking.
    runAction(Sequence::create(DelayTime::create(2.0f),
                               CallFunc::create([this] { sayTask({sound("paint_hint.mp3")}, false); })));
    paintHintPlayed = true;
    return;
  }

  // A wrong wheel at the car buzzes, then says what to look at; one dropped away says where to go.
  // The correction is held by the narrator, so a right move before it is said drops it.
  wrongMove();
  runAction(
      Sequence::create(DelayTime::create(0.1f), SoundAction::create(sound("item_return.mp3"), 0.5f),
                       atTheCar ? Ref<FiniteTimeAction>(SoundAction::create(sound("incorrect.mp3"), 0.5f)) : nullptr));
  Narrator::getInstance()->sayLater(sound(atTheCar ? "error_2.mp3" : "error_1.mp3"), atTheCar ? 1.1f : 0.6f,
                                    Narrator::Kind::Correction);
  sendSelectedItemHome();
}

MiniGame::ShownMove MechanicMiniGame::moveToShow() {
  if (!car) return noMove();
  for (Node* item : dragCandidates()) {
    if (state == 0 && frontWheel && item->getTag() == frontWheel->getTag())
      return carry(item, worldPositionOf(frontWheel));
    if (state == 1 && item->getName() == carColour) {
      const Size size = car->getContentSize();
      return carry(item, car->convertToWorldSpace(Vec2(0.5f * size.width, 0.45f * size.height)));
    }
  }
  return noMove();
}

// Back to its tile at once: a gun in the way of the paint would hide where it went.
Ref<FiniteTimeAction> MechanicMiniGame::homeward(Node*, Vec2 home) { return MoveTo::create(0.05f, home); }

void MechanicMiniGame::checkHowMuchDone(float) {
  // Reading the coat back costs a pass over its pixels. Before the paint stage the figure
  // counts for nothing, and with no paint since the last look it is the last figure, which
  // was short of done: so the coat is read only while it is being painted.
  if (state != 1 || !paintedSinceCheck) return;
  paintedSinceCheck = false;
  const float done = JTUtility::getPercentageTransparent(overlay);
  if (done < kDoneThreshold) return;

  stopSpraySound();
  unschedule(kCheckKey);
  rightMove();
  overlay->clear(0, 0, 0, 0);
  putSelectedItemHome();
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
  playEffect(sound("car_exit.mp3"), false, 1.0f);
  for (Sprite* wheel : {rearWheel, frontWheel}) {
    wheel->runAction(RepeatForever::create(RotateBy::create(0.05f, -10)));
  }

  sparkle(car);

  const Vec2 away(car->getPositionX() - 2 * car->getBoundingBox().size.width, car->getPositionY());
  Ref<MoveTo> drive = MoveTo::create(4.0f, away);
  if (!showAnother) {
    car->runAction(drive);
    return;
  }
  car->runAction(Sequence::create(drive, CallFunc::create([this] {
                                    carColour = colours[static_cast<size_t>(carIndex)];
                                    playEffect(sound("next_car.mp3"), false, 1.0f);
                                    addCarWithWheelOption(wheelNumbers[static_cast<size_t>(carIndex)], carColour);
                                    showWheelOptions();
                                    sayTask({sound("wheel_hint.mp3")});
                                  })));
}

void MechanicMiniGame::playEndSequence() {
  // The last car drives off sparkling; the cheer comes as it leaves, the closing line after it.
  finish({.text = "You're a pro! My customers are gonna be so delighted.",
          .delay = 3.0f,
          .sound = "end_sound.mp3",
          .soundAfter = 2.0f});
  moveCarOutAndShowAnotherCar(false);
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> mechanic() { return MechanicMiniGame::createScene(); }
}  // namespace game_scenes
