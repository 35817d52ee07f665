/*
 * Takes a window from burning to smoking. Setting it on fire starts flames and sound after a short
 * delay; reports of being sprayed start or cancel a half-second timer, and when that runs out the
 * flames die down and smoke and praise follow. Flames and dying frames are actions on the window
 * itself, so the first must be stopped before the second begin.
 */
#include "minigames/fireman/window.h"

#include <random>

#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/action/colour_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/narrator.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
constexpr const char* kPutOutKey = "putFireOut";

// Both ends are included: 1 makes a coin toss, 4 gives one of five values.
int randomUpTo(int top) {
  std::uniform_int_distribution<int> pick(0, top);
  return pick(Engine::instance()->getRandom());
}

Ref<Animate> animation(const char* prefix, int first, int last) {
  return Animate::create(JTUtility::AnimationWithFormat(std::string("images/fireman/") + prefix, first, last, 0.1f));
}
}  // namespace

Ref<Window> Window::create() {
  Ref<Window> window = makeRef<Window>();
  if (!window->initOptions()) return nullptr;
  return window;
}

// The picture is loaded first because the glow is placed by its size; without it create() returns
// null.
bool Window::initOptions() {
  setTexture("images/fireman/window.png");
  if (!getTexture()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  const Size size = getContentSize();
  Ref<Sprite> glow = Sprite::create("images/fireman/window_highlight.png");
  glow->setPosition(0.51f * size.width, 0.49f * size.height);
  glow->setVisible(false);
  addChild(glow, -1);
  highlight = glow.get();
  return true;
}

// The flag changes at once, but hasCaughtFire, sound and flames follow half a second later.
// Passing false only clears the flag and leaves running flames alone.
void Window::setIsOnFire(bool flag) {
  isOnFire = flag;
  if (!flag) return;
  runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                               hasCaughtFire = true;
                               fireSoundId = SoundManager::getInstance()->playEffect("sfx/fireman/fire.mp3", true);
                               Ref<RepeatForever> flames = RepeatForever::create(animation("window_fire_", 1, 4));
                               flames->setTag(kFireActionTag);
                               runAction(flames);
                             })));
}

// Acts only on a change, so repeated reports of true don't restart the timer. A false before the
// half second is up cancels it, and the next true counts from zero.
void Window::setIsBeingSprayed(bool sprayed) {
  if (sprayed == isBeingSprayed) return;
  if (sprayed) {
    scheduleOnce([this](float dt) { putFireOutIfStillBeingSprayed(dt); }, 0.5f, kPutOutKey);
    highlight->setVisible(true);
    highlight->runAction(Blink::create(0.5f, 2));
  } else {
    unschedule(kPutOutKey);
  }
  isBeingSprayed = sprayed;
}

void Window::putFireOutIfStillBeingSprayed(float) {
  // Clears the endless flames before the dying frames run on the same sprite.
  stopAllActions();
  stopFireSound();
  SoundManager::getInstance()->playEffect("sfx/fireman/fire_out.mp3");
  runAction(Sequence::create(animation("window_fire_down_", 1, 5), CallFunc::create([this] { makeSmoke(); })));
  // The window counts as out from here on, while its flames still take half a second to die down.
  isOnFire = false;
}

void Window::makeSmoke() {
  highlight->stopAllActions();
  highlight->setVisible(false);
  const Size size = getContentSize();
  const bool three = randomUpTo(1) == 1;
  const std::vector<float> xs = three ? std::vector<float>{0.32f, 0.50f, 0.68f} : std::vector<float>{0.39f, 0.65f};
  for (float x : xs) {
    Ref<Sprite> puff = Sprite::create("images/fireman/smoke_1.png");
    // Anchored at the bottom, each puff stands on the same height whatever its picture's size.
    puff->setAnchorPoint(Vec2(0.5f, 0));
    puff->setPosition(x * size.width, 0.13f * size.height);
    addChild(puff);
    // A wait of 0 to 0.4 seconds keeps the puffs from moving in step.
    const float wait = static_cast<float>(randomUpTo(4)) * 0.1f;
    puff->runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([p = puff.get()] {
                                       p->runAction(RepeatForever::create(animation("smoke_", 1, 8)));
                                     })));
  }
  Narrator::getInstance()->say(
      randomUpTo(1) == 1 ? "sfx/fireman/encouragement_1.mp3" : "sfx/fireman/encouragement_2.mp3",
      Narrator::Kind::Praise);
}

void Window::stopFireSound() { SoundManager::getInstance()->stopEffect(fireSoundId); }
