#include "minigames/plumber/plumber_mini_game.h"

#include <algorithm>
#include <string>

#include "engine/action/action.h"
#include "engine/action/animation.h"
#include "engine/action/ease.h"
#include "engine/action/transform_actions.h"
#include "engine/core/engine.h"
#include "framework/jt_utility.h"
#include "sound/sound_action.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {

constexpr const char* kVariationKey = "PlumberPreviousVaration";
// How close, in screen points between the two centres, a piece must land on its outline.
constexpr float kDropDistance = 50;

// Preloaded at set-up and unloaded when the game is left, in this order.
const char* const kSounds[] = {
    "sfx/plumber/game_intro.mp3",     "sfx/plumber/error_1.mp3",      "sfx/plumber/incorrect.mp3",
    "sfx/plumber/encouragement_1.mp3", "sfx/plumber/game_completed.mp3", "sfx/plumber/start_sound.mp3",
    "sfx/plumber/pickup.mp3",         "sfx/plumber/return.mp3",       "sfx/plumber/fit_pipe.mp3",
    "sfx/plumber/water_flow.mp3",
};

const std::vector<PipePosition> kOldPipesA = {
    {'c', 19.6f, 37.0f, 0, false, false},
    {'l', 26.0f, 77.0f, 0, false, false},
    {'s', 54.1f, 75.5f, 0, false, false},
    {'t', 41.9f, 44.1f, 0, false, false},
};
const std::vector<PipePosition> kOldPipesB = {
    {'c', 61.8f, 41.1f, 0, true, false},
    {'l', 26.0f, 76.8f, 0, false, true},
    {'s', 45.6f, 23.3f, 0, false, false},
    {'t', 25.5f, 52.5f, -90, false, false},
};
const std::vector<PipePosition> kNewPipesA = {
    {'c', 93, 81, 0, false, false},
    {'l', 84, 35, 0, false, false},
    {'s', 85, 56, 0, false, false},
    {'t', 78, 87, 0, false, false},
};
const std::vector<PipePosition> kNewPipesB = {
    {'c', 93, 81, 0, true, false},
    {'l', 84, 35, 0, false, true},
    {'s', 85, 56, 0, false, false},
    {'t', 78, 87, -90, false, false},
};

std::string picture(const std::string& name) { return "images/plumber/" + name; }

Vec2 worldPosition(const Node* n) {
  const Node* parent = n->getParent();
  return parent ? parent->convertToWorldSpace(n->getPosition()) : n->getPosition();
}

void turnLike(Sprite* sprite, const PipePosition& row) {
  sprite->setRotation(row.rotation);
  sprite->setFlippedX(row.flippedX);
  sprite->setFlippedY(row.flippedY);
}

}  // namespace

const std::vector<PipePosition>& PlumberMiniGame::oldPipes(bool layoutB) { return layoutB ? kOldPipesB : kOldPipesA; }
const std::vector<PipePosition>& PlumberMiniGame::newPipes(bool layoutB) { return layoutB ? kNewPipesB : kNewPipesA; }

Ref<Scene> PlumberMiniGame::createScene() {
  Ref<PlumberMiniGame> layer = create();
  if (!layer) return nullptr;
  Ref<Scene> scene = Scene::create();
  scene->addChild(layer);
  return scene;
}

Ref<PlumberMiniGame> PlumberMiniGame::create() {
  Ref<PlumberMiniGame> layer = makeRef<PlumberMiniGame>();
  if (!layer->init()) return nullptr;
  return layer;
}

bool PlumberMiniGame::init() {
  if (!JTLayer::init()) return false;
  helperName = "plumber";

  touchListener = TouchListener::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  touchListener->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
  touchListener->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
  // A touch taken away (the app went to the background) is no drop and no mistake: the piece
  // just goes home quietly, or it would hang in mid-air and no later touch would pick anything.
  touchListener->onTouchCancelled = [this](Touch*) {
    if (selectedItem) sendSelectedItemHome(false);
  };
  Engine::instance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);

  Ref<Sprite> bg = Sprite::create(picture("plumber_minigame_bg.jpg"));
  bg->setNormalizedPosition(Vec2(0.5f, 0.5f));
  addChild(bg);
  background = bg;

  Ref<Sprite> bathroom = Sprite::create(picture("bathroom.png"));
  bathroom->setAnchorPoint(Vec2(1.0f, 0.5f));
  bathroom->setNormalizedPosition(Vec2(1.0f, 0.5f));
  background->addChild(bathroom, 1);

  setOnExitCallback([] {
    for (const char* file : kSounds) SoundManager::getInstance()->unloadEffect(file);
  });
  return true;
}

void PlumberMiniGame::setGameUI() {
  touchListener->setEnabled(false);
  selectedItem = nullptr;

  SoundManager* sound = SoundManager::getInstance();
  for (const char* file : kSounds) sound->preloadEffect(file);

  addInstructionsPromptOnTop(false);
  instructionsLabel->setString("Would you like to help me fix these pipes?");

  variation = nextVariation(kVariationKey);

  pipesLeft = 4;

  Ref<Sprite> tapRef = Sprite::create(picture("tap.png"));
  tapRef->setNormalizedPosition(Vec2(0.8f, 0.17f));
  background->addChild(tapRef, 1);
  tap = tapRef;

  outlines.clear();
  for (const PipePosition& row : oldPipes(variation)) addOldPipeAtPosition(row);

  // Added after the outlines at the same depth, so the wall pipes' collars overlap the gaps.
  Ref<Sprite> pipeworkRef = Sprite::create(picture(variation ? "pipework2.png" : "pipework1.png"));
  pipeworkRef->setNormalizedPosition(Vec2(0.5f, 0.5f));
  background->addChild(pipeworkRef);
  pipework = pipeworkRef;

  newPieces.clear();
  for (const PipePosition& row : newPipes(variation)) addNewPipeAtPosition(row);

  errorPrompts = {"sfx/plumber/error_1.mp3"};
  encouragementPrompts = {"sfx/plumber/encouragement_1.mp3"};

  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/plumber/start_sound.mp3", 0.5f),
                             CallFunc::create([this] { playIntroSound(); })));

  // The child may start at once, during the start sound and the introduction.
  touchListener->setEnabled(true);
}

void PlumberMiniGame::addOldPipeAtPosition(PipePosition row) {
  Ref<Sprite> outline = Sprite::create(picture(std::string(1, row.type) + "_pipe_outline.png"));
  turnLike(outline, row);
  background->addChild(outline);
  outline->setNormalizedPosition(Vec2(row.x * 0.01f, row.y * 0.01f));
  outline->setName(std::string(1, row.type));
  outlines.push_back(outline);
}

void PlumberMiniGame::addNewPipeAtPosition(PipePosition row) {
  Ref<Sprite> piece = Sprite::create(picture(std::string(1, row.type) + "_pipe_new.png"));
  addChild(piece);
  piece->setNormalizedPosition(Vec2(row.x * 0.01f, row.y * 0.01f));
  turnLike(piece, row);
  piece->setName(std::string(1, row.type));
  newPieces.push_back(piece);
}

void PlumberMiniGame::playIntroSound() {
  introSoundId = SoundManager::getInstance()->playEffect("sfx/plumber/game_intro.mp3", false, 1.0f, true);
}

bool PlumberMiniGame::onTouchBegan(Touch* touch) {
  for (Sprite* piece : newPieces) {
    const Node* parent = piece->getParent();
    const Vec2 p = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    if (!piece->getBoundingBox().containsPoint(p)) continue;
    if (selectedItem) return false;
    SoundManager::getInstance()->stopEffect(introSoundId);
    playEffect("sfx/plumber/pickup.mp3", false, 1.0f);
    selectedItem = piece;
    selectedItemHome = piece->getPosition();
    piece->setLocalZOrder(100);
    return true;
  }
  return false;
}

void PlumberMiniGame::onTouchMoved(Touch* touch) {
  if (!selectedItem) return;
  followFinger(selectedItem, touch);
}

void PlumberMiniGame::onTouchEnded(Touch*) {
  if (!selectedItem) return;
  const Vec2 piece = worldPosition(selectedItem);
  for (Sprite* outline : outlines) {
    if (piece.distance(worldPosition(outline)) <= kDropDistance && outline->getName() == selectedItem->getName()) {
      fit(outline);
      return;
    }
  }
  sendSelectedItemHome(true);
}

void PlumberMiniGame::fit(Sprite* outline) {
  Node* piece = selectedItem;
  newPieces.erase(std::remove(newPieces.begin(), newPieces.end(), piece), newPieces.end());
  selectedItem = nullptr;
  piece->removeFromParent();
  // The outline keeps its rotation and flips, so the fitted pipe lines up with the wall's.
  outline->setTexture(picture(outline->getName() + "_pipe.png"));

  runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/plumber/fit_pipe.mp3", 0.5f),
                             CallFunc::create([this] {
                               --pipesLeft;
                               if (pipesLeft == 0) {
                                 playEndSequence();
                               } else if (pipesLeft % 2 == 0) {
                                 playEncouragementPrompt();
                               }
                             })));
}

void PlumberMiniGame::sendSelectedItemHome(bool withCues) {
  if (withCues) {
    runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("sfx/plumber/return.mp3", 0.5f),
                               SoundAction::create("sfx/plumber/error_1.mp3", 0.5f)));
  }
  touchListener->setEnabled(false);
  Node* piece = selectedItem;
  piece->runAction(Sequence::create(Ease::create(MoveTo::create(0.5f, selectedItemHome), Curve::ElasticOut),
                                    CallFunc::create([this, piece] {
                                      piece->setLocalZOrder(0);
                                      touchListener->setEnabled(true);
                                      selectedItem = nullptr;
                                    })));
}

void PlumberMiniGame::playEndSequence() {
  JTLayer::playEndSequence();
  instructionsLabel->setString("Great work! You fixed the pipes.");
  playEffect("sfx/plumber/water_flow.mp3", false, 1.0f);

  Ref<Sprite> water = Sprite::create(picture("water_start_1.png"));
  water->setAnchorPoint(Vec2(0.5f, 1.0f));
  tap->addChild(water);
  water->setNormalizedPosition(Vec2(0.965f, 0.44f));
  Sprite* stream = water;
  water->runAction(Sequence::create(
      Animate::create(JTUtility::AnimationWithFormat(picture("water_start_"), 1, 3, 0.1f)),
      CallFunc::create([stream] {
        stream->runAction(
            RepeatForever::create(Animate::create(JTUtility::AnimationWithFormat(picture("water_on_"), 1, 12, 0.1f))));
      })));

  // The closing line is waited for rather than given a half-second step: gameOver stops every
  // sound, so a half-second step would leave the child only its first word.
  runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                               sayClosingLineThenGameOver("sfx/plumber/game_completed.mp3");
                             })));
}
