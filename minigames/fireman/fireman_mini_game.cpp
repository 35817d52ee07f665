#include "minigames/fireman/fireman_mini_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

Ref<Scene> FiremanMiniGame::createScene() { return makeGameScene<FiremanMiniGame>(); }

FiremanMiniGame::FiremanMiniGame()
    : MiniGame({.helperName = "fireman",
                .background = "fireman_minigame_bg.jpg",
                // The looping fire and hose sounds are started and stopped by the windows and the
                // truck themselves.
                .sounds = {"game_intro.mp3", "game_hint.mp3", "game_completed.mp3", "encouragement_1.mp3",
                           "encouragement_2.mp3", "fire_out.mp3", "crowd_cheering.mp3", "task.mp3"},
                .promptOnTop = true,
                .invitation = "Would you like to help me extinguish the fire in this building?"}) {}

// If the game is left before startGame has run, firetruck is null and windows is empty, so the
// body does nothing.
FiremanMiniGame::~FiremanMiniGame() {
  // No looping crackle or hose may outlive the game, however it was left.
  if (firetruck) firetruck->stopWateringAnimated(false);
  for (Window* w : windows) w->stopFireSound();
}

void FiremanMiniGame::startGame() {
  firesToLight = 5;
  windows.clear();
  const Size bgSize = background->getContentSize();
  for (int i = 0; i < 9; ++i) {
    Ref<Window> w = Window::create();
    if (!w) continue;
    const int column = i / 3;
    const int row = i % 3;
    w->setPosition(static_cast<float>(25 + 8 * column) / 100 * bgSize.width,
                   (43.4f + 15.5f * static_cast<float>(row)) / 100 * bgSize.height);
    w->setTag(i);
    background->addChild(w);
    windows.push_back(w.get());
  }
  JTUtility::shuffleWithRand(windows);

  showFireInNextWindow();

  Ref<Firetruck> truck = Firetruck::create();
  truck->setNormalizedPosition(Vec2(0.8f, 0.2f));
  addChild(truck);
  firetruck = truck.get();
  fitJetToScreen();
  firetruck->startWatering();

  if (hasHintBeenPlayed()) {
    enableGestures();
    narrate(sound("game_intro.mp3"));
    sayTask({sound("task.mp3")});
    startFireCheck();
  } else {
    // The demonstration and its hint wait for the whole invitation.
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] {
                                 narrateThen(sound("game_intro.mp3"), 0.5f,
                                             [this] { playIntructionsAndShowGestures(); });
                               })));
  }
}

void FiremanMiniGame::fitJetToScreen() {
  // The truck's middle stays on the screen and the jet lands far to its left: on a screen
  // narrower than the design the building's right-hand windows would be out of reach. The
  // lowest of them asks for the longest reach (the flattest crane); the jet is shortened until
  // the truck, its middle a little inside the right edge, lands the jet on it.
  const Window* hardest = nullptr;
  for (const Window* w : windows) {
    const Vec2 at = w->getParent()->convertToWorldSpace(w->getPosition());
    if (!hardest) hardest = w;
    const Vec2 best = hardest->getParent()->convertToWorldSpace(hardest->getPosition());
    if (at.x > best.x + 1 || (std::abs(at.x - best.x) <= 1 && at.y < best.y)) hardest = w;
  }
  if (!hardest) return;
  const Vec2 target = hardest->getParent()->convertToWorldSpace(hardest->getPosition());
  const float room = visibleSize.width - kReachMargin - target.x;
  if (firetruck->reachLeftAt(target.y) <= room) return;
  float lo = kShortestJet, hi = 1;
  for (int i = 0; i < 12; ++i) {
    const float mid = (lo + hi) / 2;
    firetruck->setJetLength(mid);
    (firetruck->reachLeftAt(target.y) <= room ? lo : hi) = mid;
  }
  firetruck->setJetLength(lo);
}

void FiremanMiniGame::playIntructionsAndShowGestures() {
  setCurrentInstruction({sound("game_hint.mp3")});
  narrate(sound("game_hint.mp3"));
  const float width = getContentSize().width;
  Firetruck* truck = firetruck;
  // Left, right, back to the start: each move runs during the pause after it.
  runAction(Sequence::create(
      DelayTime::create(0.5f), CallFunc::create([truck, width] { truck->moveTruckBy(-0.1f * width, 0.5f, true); }),
      DelayTime::create(0.5f), CallFunc::create([truck, width] { truck->moveTruckBy(0.2f * width, 0.5f, true); }),
      DelayTime::create(1.0f), CallFunc::create([truck, width] { truck->moveTruckBy(-0.1f * width, 0.5f, true); }),
      DelayTime::create(1.0f), CallFunc::create([truck] { truck->showCraneMovement(); }), DelayTime::create(1.0f),
      CallFunc::create([this] {
        setHasHintBeenPlayed(true);
        enableGestures();
        sayTask({sound("task.mp3")});
        startFireCheck();
      })));
}

void FiremanMiniGame::showFireInNextWindow() {
  for (Window* w : windows) {
    if (w->getHasCaughtFire()) continue;
    w->setIsOnFire(true);
    --firesToLight;
    return;
  }
}

void FiremanMiniGame::enableGestures() { touchListener->setEnabled(true); }

void FiremanMiniGame::startFireCheck() {
  schedule([this](float) { checkFires(); }, 1.0f, kCheckKey);
}

void FiremanMiniGame::checkFires() {
  const Vec2 drop = firetruck->getWaterDropPosition();
  for (Window* w : windows) {
    if (!w->getIsOnFire()) continue;
    const Vec2 centre = w->getParent()->convertToWorldSpace(w->getPosition());
    w->setIsBeingSprayed((centre - drop).length() < kSprayDistance);
    return;
  }
  // No window burns: the child put the fire out.
  rightMove();
  if (firesToLight > 0) {
    showFireInNextWindow();
    return;
  }
  firetruck->stopWateringAnimated(true);
  unschedule(kCheckKey);
  runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] { playEndSequence(); })));
}

MiniGame::ShownMove FiremanMiniGame::moveToShow() {
  const Vec2 truck = worldPositionOf(firetruck);
  for (Window* w : windows) {
    if (!w->getIsOnFire()) continue;
    // Driven so that its jet lands in the window's column, as far as the road goes: the truck's
    // own front under the fire would send the jet far past it.
    const float dx = worldPositionOf(w).x - firetruck->getWaterDropPosition().x;
    const float x = std::clamp(truck.x + dx, 0.0f, visibleSize.width);
    return carry(truck, Vec2(x, truck.y));
  }
  return noMove();
}

void FiremanMiniGame::playEndSequence() {
  finish({.text = "Great work lieutenant! You saved the day.", .delay = 3.0f, .sound = "crowd_cheering.mp3"});

  const Size bgSize = background->getContentSize();
  for (unsigned i = 1; i <= 5; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "images/fireman/%02ucharacter_0001.png", i);
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "images/fireman/0%dcharacter_000", static_cast<int>(i));
    Ref<Sprite> fighter = Sprite::create(name);
    fighter->setAnchorPoint(Vec2(0.5f, 0));
    fighter->setPosition(static_cast<float>(5 * i + 18) / 100 * bgSize.width, 0.13f * bgSize.height);
    background->addChild(fighter);
    std::uniform_int_distribution<int> pick(0, 2);
    const float wait = static_cast<float>(pick(Engine::instance()->getRandom())) * 0.3f;
    Ref<Animation> cheer = JTUtility::AnimationWithFormat(prefix, 1, 2, 0.2f);
    fighter->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([f = fighter.get(), cheer] {
                                          f->runAction(RepeatForever::create(Animate::create(cheer)));
                                        })));
  }
}

// The app makes this game's scene by its key in minigames/helpers.txt.
namespace game_scenes {
Ref<Scene> fireman() { return FiremanMiniGame::createScene(); }
}  // namespace game_scenes
