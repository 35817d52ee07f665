/*
 * Builds the truck as a tree of sprites, lets one finger drive it and works out where its jet
 * lands. Crane, basket, jet and landing marker hang one inside the other, so a change to any of
 * them carries through to the landing point. A touch is claimed when it begins; its moves then
 * shift the truck and turn the crane, and its end frees the truck for another finger. The tree
 * owns the parts and the members only point at them, so they are built before the listener is
 * attached.
 */
#include "minigames/fireman/firetruck.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
// The angles from atan2 are in radians, while the nodes' rotations are in degrees.
constexpr float kDegreesPerRadian = 57.29578f;
// The crane turns only inside (0, 50) degrees; a drag that would take it below zero rests it here.
constexpr float kLowestCraneAngle = 0.01f;
constexpr float kCraneLimit = 50;

Ref<RepeatForever> loop(const char* prefix, int first, int last) {
  return RepeatForever::create(Animate::create(JTUtility::AnimationWithFormat(prefix, first, last, 0.1f)));
}
}  // namespace

Ref<Firetruck> Firetruck::create() {
  Ref<Firetruck> truck = makeRef<Firetruck>();
  if (!truck->initOptions()) return nullptr;
  truck->addEvents();
  return truck;
}

bool Firetruck::initOptions() {
  setAnchorPoint(Vec2(0.5f, 0.5f));
  Ref<Sprite> body = Sprite::create("images/fireman/firetruck_body.png");
  // The truck takes the body's size as its own: its hit box in onTouchBegan and the crane's place
  // below are measured from it.
  setContentSize(body->getContentSize());
  body->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(body, 2);
  const Size size = getContentSize();

  Ref<Sprite> craneRef = Sprite::create("images/fireman/firetruck_crane.png");
  craneRef->setAnchorPoint(Vec2(0.85f, 0.33f));
  craneRef->setPosition(0.885f * size.width, 0.925f * size.height);
  // Crane at -10 and basket at 10 cancel out, so the basket starts level. This pose lies below the
  // range a drag can set: a first drag that adds 3 degrees gives -7, which becomes 0.01.
  craneRef->setRotation(-10);
  addChild(craneRef, 1);
  crane = craneRef.get();
  const Size craneSize = crane->getContentSize();

  Ref<Sprite> carrierRef = Sprite::create("images/fireman/firetruck_carrier.png");
  carrierRef->setAnchorPoint(Vec2(0.768f, 0.244f));
  carrierRef->setPosition(0.045f * craneSize.width, 0.795f * craneSize.height);
  carrierRef->setRotation(10);
  crane->addChild(carrierRef, -1);
  carrier = carrierRef.get();

  Ref<Sprite> waterRef = Sprite::create("images/fireman/straight_water_5.png");
  // Anchored at its right end, the jet reaches out to the left and keeps that end at the basket
  // when it is tilted or shortened.
  waterRef->setAnchorPoint(Vec2(1.0f, 0.5f));
  waterRef->setNormalizedPosition(Vec2(0.05f, 0.6f));
  waterRef->setRotation(-7);
  waterRef->setVisible(false);
  carrier->addChild(waterRef, -1);
  water = waterRef.get();

  const Size waterSize = water->getContentSize();
  // Fully transparent, the marker is there only to be measured. It covers the jet's width from 0.1
  // to 0.25, so its centre lies 0.175 of the width from the left end.
  Ref<ColorLayer> marker = ColorLayer::create(Color4B{129, 129, 129, 0}, 0.15f * waterSize.width, waterSize.height);
  marker->setAnchorPoint(Vec2(0, 0));
  marker->setNormalizedPosition(Vec2(0.1f, 0));
  water->addChild(marker, 0);
  waterDropMarker = marker.get();

  const float xs[] = {0.215f, 0.576f, 0.744f};
  wheels.clear();
  for (float x : xs) {
    Ref<Sprite> wheel = Sprite::create("images/fireman/firetruck_wheel.png");
    wheel->setNormalizedPosition(Vec2(x, 0.215f));
    addChild(wheel, 3);
    wheels.push_back(wheel.get());
  }
  // Zero stands for a jet that is off; startWatering tests for it.
  waterSoundId = 0;
  return true;
}

void Firetruck::addEvents() {
  listener = TouchListener::create();
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
  listener->onTouchEnded = [this](Touch* t) { onTouchEndedOrCancelled(t); };
  listener->onTouchCancelled = [this](Touch* t) { onTouchEndedOrCancelled(t); };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

bool Firetruck::onTouchBegan(Touch* touch) {
  // A second finger would drive it twice as fast.
  if (drivingTouch >= 0) return false;
  const Vec2 location = touch->getLocation();
  // Each drag goes on from the angle the crane has now, whatever set it.
  savedCraneRotation = crane->getRotation();
  // The truck's box is in the game layer's space, which fills the screen.
  // The truck's body drives the crane too; the carrier wins only off the body.
  const bool onBody = getBoundingBox().containsPoint(location);
  if (!onBody && carrier->getBoundingBox().containsPoint(crane->convertToNodeSpace(location))) {
    selectedPart = carrier;
  } else if (onBody || crane->getBoundingBox().containsPoint(convertToNodeSpace(location))) {
    selectedPart = crane;
  } else {
    return false;
  }
  drivingTouch = touch->getId();
  return true;
}

void Firetruck::onTouchEndedOrCancelled(Touch* touch) {
  // Another finger lifted during a drag must not free the truck.
  if (touch->getId() != drivingTouch) return;
  drivingTouch = -1;
  selectedPart = nullptr;
}

void Firetruck::onTouchMoved(Touch* touch) {
  if (touch->getId() != drivingTouch) return;
  moveTruckBy(touch->getLocation().x - touch->getPreviousLocation().x, 0.2f, false);
  if (!selectedPart) return;
  const Vec2 pivot = convertToWorldSpace(crane->getPosition());
  const Vec2 before = touch->getPreviousLocation() - pivot;
  const Vec2 now = touch->getLocation() - pivot;
  const float a1 = std::atan2(before.y, before.x);
  const float a2 = std::atan2(now.y, now.x);
  // Turning the finger clockwise lowers its atan2 angle but raises the crane's rotation, hence a1
  // - a2. From 150 to 140 degrees around the pivot adds 10, so a crane at 5 goes to 15.
  const float candidate = (a1 - a2) * kDegreesPerRadian + savedCraneRotation;
  savedCraneRotation = candidate < 0 ? kLowestCraneAngle : candidate;
  if (savedCraneRotation > 0 && savedCraneRotation < kCraneLimit) {
    turnCraneTo(savedCraneRotation);
  } else {
    // A turn past the limit is dropped, not stored up. At 48, a step of 5 gives 53 and is put back
    // to 48, so the next step of -3 shows at once as 45.
    savedCraneRotation = crane->getRotation();
  }
}

void Firetruck::turnCraneTo(float angle) {
  crane->setRotation(angle);
  // The basket hangs on the crane, so the opposite angle keeps it level.
  carrier->setRotation(-crane->getRotation());
  // The jet tilts far less than the crane: -7 with the crane near 0, -2 at 35, 0 at 49.
  water->setRotation(angle / 7 - 7);
}

// Finds the reach by trial: it poses the real parts at some 500 angles and keeps the landing point
// whose height is closest. Of equal results the lowest angle wins. The answer depends on the jet's
// present length, so setJetLength has to come first.
float Firetruck::reachLeftAt(float worldHeight) {
  const float craneWas = crane->getRotation(), carrierWas = carrier->getRotation(), waterWas = water->getRotation();
  const Vec2 middle = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
  float reach = 0, nearest = -1;
  // Every tenth of a degree the child can turn the crane to.
  for (float angle = kLowestCraneAngle; angle < kCraneLimit; angle += 0.1f) {
    turnCraneTo(angle);
    const Vec2 drop = getWaterDropPosition();
    const float off = std::abs(drop.y - worldHeight);
    if (nearest < 0 || off < nearest) {
      nearest = off;
      reach = middle.x - drop.x;
    }
  }
  // The three angles are put back one by one because the starting pose is not one turnCraneTo can
  // make: for -10 it would tilt the jet to about -8.4, not -7.
  crane->setRotation(craneWas);
  carrier->setRotation(carrierWas);
  water->setRotation(waterWas);
  return reach;
}

// Scaling works from the anchored right end and takes the marker along: at 0.5 the jet lands half
// as far from the basket.
void Firetruck::setJetLength(float share) { water->setScaleX(share); }

float Firetruck::getDestinationX() const {
  // Once the moves are over (or the truck was put somewhere), it is where it stands.
  return destinationKnown && getNumberOfRunningActions() > 0 ? destinationX : getPositionX();
}

void Firetruck::moveTruckBy(float dx, float duration, bool animated) {
  // Limits are applied to where the truck is heading, not where it stands, so overlapping moves
  // can't add up past an edge. On a screen 1000 wide, with 990 as destination, a dx of 30 is cut
  // to 10.
  const float from = getDestinationX();
  // The truck stands in the game layer, which fills the screen.
  if (const Node* parent = getParent()) dx = std::clamp(from + dx, 0.0f, parent->getContentSize().width) - from;
  destinationX = from + dx;
  destinationKnown = true;
  runAction(MoveBy::create(duration, Vec2(dx, 0)));
  for (Sprite* wheel : wheels) {
    // Rolling along the ground, with half the wheel's width (as drawn) as its radius.
    const float turn = dx / (wheel->getContentSize().width * getScale()) * 0.5f * kDegreesPerRadian;
    // A drag comes in many small steps and turns the wheels at once; an animated move spreads the
    // turn over the same time as the drive.
    if (animated) {
      wheel->runAction(RotateBy::create(duration, turn));
    } else {
      wheel->setRotation(wheel->getRotation() + turn);
    }
  }
}

Vec2 Firetruck::getWaterDropPosition() const {
  const Size s = waterDropMarker->getContentSize();
  return waterDropMarker->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void Firetruck::startWatering() {
  // A second start would overwrite the id of the looping sound, and that loop could then no longer
  // be stopped.
  if (waterSoundId != 0) return;
  waterSoundId = SoundManager::getInstance()->playEffect("sfx/fireman/water_hose.mp3", true);
  water->setVisible(true);
  water->runAction(loop("images/fireman/straight_water_", 5, 10));
}

void Firetruck::stopWateringAnimated(bool animated) {
  // The endless jet animation has to end first, or it would go on changing the picture under the
  // closing frames.
  water->stopAllActions();
  SoundManager::getInstance()->stopEffect(waterSoundId);
  waterSoundId = 0;
  if (animated) {
    water->runAction(Animate::create(JTUtility::AnimationWithFormat("images/fireman/straight_water_", 11, 14, 0.1f)));
  }
}

// Swings the crane 20 degrees and back within a second, the basket turning against it to stay
// level. Both turns are relative, so the pose ends as it began.
void Firetruck::showCraneMovement() {
  crane->runAction(Sequence::create(RotateBy::create(0.5f, 20), RotateBy::create(0.5f, -20)));
  carrier->runAction(Sequence::create(RotateBy::create(0.5f, -20), RotateBy::create(0.5f, 20)));
}
